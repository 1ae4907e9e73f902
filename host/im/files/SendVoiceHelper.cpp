#include "im/files/SendVoiceHelper.h"

#include "im/files/FileCatalogue.h"
#include "im/files/FileServlets.h"
#include "im/files/MediaUpload.h"
#include "im/files/UploadPVoiceHelper.h"
#include "os/Log.h"

namespace {
QString modeDir(int usedFor)
{
    return usedFor == 1 ? UploadPVoiceHelper::getSendVoiceSavedDir() : SendVoiceHelper::getSendVoiceSavedDir();
}
}

QString SendVoiceHelper::getSendVoiceSavedDir()
{
    return MediaUpload::dir(QStringLiteral("voice"));
}

QString SendVoiceHelper::getSendVoiceSavedDirHasSlash()
{
    return MediaUpload::dirHasSlash(QStringLiteral("voice"));
}

QString SendVoiceHelper::getVoiceDownloadURL(const QString& fileName, bool dump)
{
    const QString uid = FileServlets::currentLoginUserId();
    if (uid.isNull())
        return {};
    const QString url = FileServlets::downloadUrl(QStringLiteral("BinaryDownloader:voice_d"),
        { uid, fileName, dump ? QStringLiteral("1") : QStringLiteral("0") });
    Log::debug(QStringLiteral("[SendVoiceHelper] %1").arg(url));
    return url;
}

void SendVoiceHelper::processVoiceUpload(const QString& fileName, int usedFor, std::function<void()> processing,
    std::function<void()> processFaild, std::function<void()> processOk)
{
    const bool profile = usedFor == 1;
    MediaUpload::Job job;
    job.logTag = QStringLiteral("[SendVoiceHelper]");
    job.dir = modeDir(usedFor);
    job.limit = FileCatalogue::limit(QStringLiteral("voice"));
    job.emptyText
        = FileCatalogue::text(profile ? QStringLiteral("voiceEmptyProfile") : QStringLiteral("voiceEmptyChat"));
    job.tooLargeText
        = FileCatalogue::text(profile ? QStringLiteral("voiceTooLargeProfile") : QStringLiteral("voiceTooLargeChat"));
    job.servlet = profile ? QStringLiteral("MyVoiceUploader") : QStringLiteral("MsgVoiceUploader");
    MediaUpload::process(job, fileName, FileServlets::currentLoginUserId(), std::move(processing),
        std::move(processFaild), std::move(processOk));
}

void SendVoiceHelper::uploadMsgVoiceFile(const QString& fileName, const QString& localUid, int usedFor,
    std::function<void(const QString&)> completeFail, std::function<void(const QVariant&)> completeSucess)
{
    MediaUpload::upload(modeDir(usedFor), fileName, localUid,
        usedFor == 1 ? QStringLiteral("MyVoiceUploader") : QStringLiteral("MsgVoiceUploader"), true, {},
        std::move(completeFail), std::move(completeSucess));
}
