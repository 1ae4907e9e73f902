#include "im/files/AvatarHelper.h"

#include "im/base/BasicTool.h"
#include "im/base/FileTool.h"
#include "im/files/FileCatalogue.h"
#include "im/files/FileServlets.h"
#include "im/files/MediaUpload.h"
#include "os/Log.h"

#include <QUrl>

QString AvatarHelper::constructAvatarFileName(const QString& fileMd5, const QString& uid)
{
    if (fileMd5.isEmpty() || uid.isEmpty()) {
        Log::error(QStringLiteral("[AvatarHelper] 无效的参数：fileMd5=%1, uid=%2").arg(fileMd5, uid));
        return {};
    }
    return QStringLiteral("%1_%2.jpg").arg(uid, fileMd5);
}

QString AvatarHelper::getUserAvatarSavedDir()
{
    return MediaUpload::dir(QStringLiteral("avatar"));
}

QString AvatarHelper::getUserAvatarSavedDirHasSlash()
{
    return MediaUpload::dirHasSlash(QStringLiteral("avatar"));
}

QString AvatarHelper::preparedAvatarForUpload(const QImage& image)
{
    const QString uid = FileServlets::localUid();
    const QString dir = getUserAvatarSavedDir();
    const QString tempName = constructAvatarFileName(QStringLiteral("_temp_local_avatar"), uid);
    if (tempName.isNull())
        return {};
    const QString path = BasicTool::imageCompressForQualityAndWidth(image, 0.75, 640, dir, tempName);
    if (path.isEmpty())
        return {};
    const QString name = constructAvatarFileName(FileTool::getFileMD5WithPath(path), uid);
    if (name.isNull())
        return {};
    const bool renamed = FileTool::renameFile(path, dir + u'/' + name);
    Log::info(QStringLiteral("[AvatarHelper] 头像文件重命名为 %1：%2").arg(name, renamed ? "成功" : "失败"));
    return name;
}

void AvatarHelper::processAvatarUpload(const QString& fileName, std::function<void()> processing,
    std::function<void()> processFaild, std::function<void()> processOk)
{
    MediaUpload::Job job;
    job.logTag = QStringLiteral("[AvatarHelper]");
    job.dir = getUserAvatarSavedDir();
    job.limit = FileCatalogue::limit(QStringLiteral("avatar"));
    job.emptyText = FileCatalogue::text(QStringLiteral("avatarEmpty"));
    job.tooLargeText = FileCatalogue::text(QStringLiteral("avatarTooLarge"));
    job.servlet = QStringLiteral("UserAvatarUploader");
    job.withTokenField = false;
    MediaUpload::process(job, fileName, FileServlets::currentLoginUserId(), std::move(processing),
        std::move(processFaild), std::move(processOk));
}

void AvatarHelper::uploadAvatarFileImpl(const QString& fileName, const QString& localUid,
    std::function<void(const QString&)> completeFail, std::function<void(const QVariant&)> completeSucess)
{
    MediaUpload::upload(getUserAvatarSavedDir(), fileName, localUid, QStringLiteral("UserAvatarUploader"), false, {},
        std::move(completeFail), std::move(completeSucess));
}

QString AvatarHelper::getUserAvatarDownloadURL(const QString& uid)
{
    return getUserAvatarDownloadURL(uid, {}, true);
}

QString AvatarHelper::getUserAvatarDownloadURL(const QString& uid, const QString& localCurrentCached)
{
    return getUserAvatarDownloadURL(uid, localCurrentCached, false);
}

QString AvatarHelper::getUserAvatarDownloadURL(
    const QString& uid, const QString& localCurrentCached, bool enforceDawnload)
{
    auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    const QString cachePart = localCurrentCached.isEmpty()
        ? QString()
        : QStringLiteral("&user_local_cached_avatar=") + enc(localCurrentCached);
    return FileServlets::fillDownloadUrl(QStringLiteral("UserAvatarDownloader:ad"),
        { enc(uid), cachePart, enforceDawnload ? QStringLiteral("1") : QStringLiteral("0") });
}
