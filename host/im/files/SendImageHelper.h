#pragma once
// Chat images and, in profile mode (forPhoto 1), profile photos: compression,
// naming by MD5, the size check and the upload. Main thread, except the pure
// builders, which are safe from any thread.
#include <QImage>
#include <QString>
#include <QVariant>
#include <functional>

class SendImageHelper {
public:
    // The MD5 followed by ".jpg"; null (logged) for a null MD5.
    static QString constructImageFileName(const QString& md5);
    static QString getSendPicSavedDir();
    static QString getSendPicSavedDirHasSlash();
    // The "image_d" URL with the local user's uid; null without one.
    static QString getImageDownloadURL(const QString& fileName, bool dump);
    // Scales to 1000 wide at JPEG 0.75 into the mode's folder; the final name or null.
    static QString preparedImageForUpload(const QImage& image, int forPhoto);
    static void processImageUpload(const QString& fileName, int forPhoto, std::function<void()> processing,
        std::function<void()> processFaild, std::function<void()> processOk);
    static void uploadMsgImageFile(const QString& fileName, const QString& localUid, int usedFor,
        std::function<void(const QString& error)> completeFail,
        std::function<void(const QVariant& reply)> completeSucess);
};
