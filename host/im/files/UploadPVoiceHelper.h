#pragma once
// Profile voice introductions: their folder and download URL. Safe from any thread.
#include <QString>

class UploadPVoiceHelper {
public:
    static QString getSendVoiceSavedDir();
    static QString getSendVoiceSavedDirHasSlash();
    // The "pvoice_d" URL with the local user's uid; null without a local user.
    static QString getVoiceDownloadURL(const QString& fileName);
};
