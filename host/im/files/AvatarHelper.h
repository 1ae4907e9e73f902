#pragma once
// The user's own avatar: its folder and file names, its preparation and upload,
// and the avatar download URL of any user. Main thread, except the pure
// builders, which are safe from any thread.
#include <QImage>
#include <QString>
#include <QVariant>
#include <functional>

class AvatarHelper {
public:
    // uid, "_", the MD5 and ".jpg"; null (logged) when either part is missing.
    static QString constructAvatarFileName(const QString& fileMd5, const QString& uid);
    static QString getUserAvatarSavedDir();
    static QString getUserAvatarSavedDirHasSlash();
    // Scales to 640 wide, JPEG 0.75, names the file by its MD5; null when it
    // could not be written.
    static QString preparedAvatarForUpload(const QImage& image);
    static void processAvatarUpload(const QString& fileName, std::function<void()> processing,
        std::function<void()> processFaild, std::function<void()> processOk);
    static void uploadAvatarFileImpl(const QString& fileName, const QString& localUid,
        std::function<void(const QString& error)> completeFail,
        std::function<void(const QVariant& reply)> completeSucess);
    static QString getUserAvatarDownloadURL(const QString& uid);
    static QString getUserAvatarDownloadURL(const QString& uid, const QString& localCurrentCached);
    static QString getUserAvatarDownloadURL(
        const QString& uid, const QString& localCurrentCached, bool enforceDawnload);
};
