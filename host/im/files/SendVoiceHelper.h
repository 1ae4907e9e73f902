#pragma once
// Chat voices and, in profile mode (usedFor 1), profile voice introductions:
// the size check and the upload of a recorded file. Main thread, except the
// pure builders, which are safe from any thread.
#include <QString>
#include <QVariant>
#include <functional>

class SendVoiceHelper {
public:
    static QString getSendVoiceSavedDir();
    static QString getSendVoiceSavedDirHasSlash();
    // The "voice_d" URL with the IM core's current login user id; null without one.
    static QString getVoiceDownloadURL(const QString& fileName, bool dump);
    static void processVoiceUpload(const QString& fileName, int usedFor, std::function<void()> processing,
        std::function<void()> processFaild, std::function<void()> processOk);
    static void uploadMsgVoiceFile(const QString& fileName, const QString& localUid, int usedFor,
        std::function<void(const QString& error)> completeFail,
        std::function<void(const QVariant& reply)> completeSucess);
};
