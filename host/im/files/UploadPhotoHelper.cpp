#include "im/files/UploadPhotoHelper.h"

#include "im/files/FileServlets.h"
#include "im/files/MediaUpload.h"
#include "os/Log.h"

QString UploadPhotoHelper::getSendPhotoSavedDir()
{
    return MediaUpload::dir(QStringLiteral("photo"));
}

QString UploadPhotoHelper::getSendPhotoSavedDirHasSlash()
{
    return MediaUpload::dirHasSlash(QStringLiteral("photo"));
}

QString UploadPhotoHelper::getPhotoDownloadURL(const QString& fileName)
{
    const QString uid = FileServlets::localUid();
    if (uid.isNull())
        return {};
    const QString url = FileServlets::downloadUrl(QStringLiteral("BinaryDownloader:photo_d"), { uid, fileName });
    Log::debug(QStringLiteral("[UploadPhotoHelper] %1").arg(url));
    return url;
}
