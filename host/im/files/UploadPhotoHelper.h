#pragma once
// Profile photos: their folder and download URL. Safe from any thread.
#include <QString>

class UploadPhotoHelper {
public:
    static QString getSendPhotoSavedDir();
    static QString getSendPhotoSavedDirHasSlash();
    // The "photo_d" URL with the local user's uid; null without a local user.
    static QString getPhotoDownloadURL(const QString& fileName);
};
