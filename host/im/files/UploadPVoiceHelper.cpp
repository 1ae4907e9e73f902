#include "im/files/UploadPVoiceHelper.h"

#include "im/files/FileServlets.h"
#include "im/files/MediaUpload.h"
#include "os/Log.h"

QString UploadPVoiceHelper::getSendVoiceSavedDir()
{
    return MediaUpload::dir(QStringLiteral("pvoice"));
}

QString UploadPVoiceHelper::getSendVoiceSavedDirHasSlash()
{
    return MediaUpload::dirHasSlash(QStringLiteral("pvoice"));
}

QString UploadPVoiceHelper::getVoiceDownloadURL(const QString& fileName)
{
    const QString uid = FileServlets::localUid();
    if (uid.isNull())
        return {};
    const QString url = FileServlets::downloadUrl(QStringLiteral("BinaryDownloader:pvoice_d"), { uid, fileName });
    Log::debug(QStringLiteral("[UploadPVoiceHelper] %1").arg(url));
    return url;
}
