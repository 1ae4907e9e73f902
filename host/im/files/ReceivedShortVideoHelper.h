#pragma once
// Short videos and their previews: names, folder and download URLs.
// Safe from any thread.
#include <QString>

class ReceivedShortVideoHelper {
public:
    // The video's name without its extension, then ".jpg"; null for null.
    static QString constructShortVideoThumbName_localSaved(const QString& videoFileName);
    // The video's MD5, then ".jpg"; null for null.
    static QString constructShortVideoThumbName_toServer(const QString& videoMd5);
    // "<duration in ms>_<md5>.mp4" from a duration in whole seconds; null for a null MD5.
    static QString constructShortVideoFileName(int durationSeconds, const QString& md5);
    static QString getReceivedFileSavedDir();
    static QString getReceivedFileSavedDirHasSlash();
    // Null without a local user.
    static QString getShortVideoDownloadURL(const QString& fileName, const QString& md5);
    static QString getShortVideoThumbDownloadURL(const QString& thumbFileName, const QString& videofileMd5);
};
