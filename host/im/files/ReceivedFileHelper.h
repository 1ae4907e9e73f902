#pragma once
// Big files, sent and received: their folder and the download URL.
// Safe from any thread.
#include <QString>

class ReceivedFileHelper {
public:
    static QString getReceivedFileSavedDir();
    static QString getReceivedFileSavedDirHasSlash();
    // "BigFileDownloader" from skip bytes on; null without a local user.
    static QString getBigFileDownloadURL(const QString& fileMd5, qint64 skip);
};
