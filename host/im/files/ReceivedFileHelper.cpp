#include "im/files/ReceivedFileHelper.h"

#include "im/files/FileServlets.h"
#include "im/files/MediaUpload.h"

QString ReceivedFileHelper::getReceivedFileSavedDir()
{
    return MediaUpload::dir(QStringLiteral("file"));
}

QString ReceivedFileHelper::getReceivedFileSavedDirHasSlash()
{
    return MediaUpload::dirHasSlash(QStringLiteral("file"));
}

QString ReceivedFileHelper::getBigFileDownloadURL(const QString& fileMd5, qint64 skip)
{
    const QString uid = FileServlets::localUid();
    if (uid.isNull())
        return {};
    return FileServlets::downloadUrl(QStringLiteral("BigFileDownloader"), { uid, fileMd5, QString::number(skip) });
}
