#include "media/MediaAccess.h"

#include "os/Config.h"

namespace media {

bool cameraAccess()
{
    return Config::instance().boolean(QStringLiteral("media.cameraAccess"), true);
}

PhotoAccess photoAccess()
{
    const QString value = Config::instance().string(QStringLiteral("media.photoAccess"), QStringLiteral("full"));
    if (value == QLatin1String("limited"))
        return PhotoAccess::Limited;
    if (value == QLatin1String("limitedNow"))
        return PhotoAccess::LimitedNow;
    if (value == QLatin1String("denied"))
        return PhotoAccess::DeniedBefore;
    if (value == QLatin1String("deniedNow"))
        return PhotoAccess::DeniedNow;
    return PhotoAccess::Full;
}

} // namespace media

#include "os/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace media {

QString albumDir()
{
    const QString configured = Config::instance().string(QStringLiteral("media.albumDir"));
    return configured.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) : configured;
}

namespace {

// A new file's path in the album ("<prefix>_<ms>_<n>.<suffix>"); empty when
// the album cannot be written or photo access was refused.
QString newAlbumPath(const QString& prefix, const QString& suffix)
{
    const PhotoAccess access = photoAccess();
    if (access == PhotoAccess::DeniedBefore || access == PhotoAccess::DeniedNow)
        return {};
    QDir dir(albumDir());
    if (!dir.mkpath(QStringLiteral(".")))
        return {};
    const qint64 now = Clock::current().nowMs();
    QString path;
    for (int n = 0; path.isEmpty() || QFile::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1_%2_%3.%4").arg(prefix).arg(now).arg(n).arg(suffix));
    return path;
}

} // namespace

bool saveToAlbum(const QImage& image)
{
    const QString path = image.isNull() ? QString() : newAlbumPath(QStringLiteral("IMG"), QStringLiteral("png"));
    return !path.isEmpty() && image.save(path, "PNG");
}

bool saveVideoToAlbum(const QString& videoPath)
{
    if (!QFile::exists(videoPath))
        return false;
    const QString suffix
        = QFileInfo(videoPath).suffix().isEmpty() ? QStringLiteral("mp4") : QFileInfo(videoPath).suffix();
    const QString path = newAlbumPath(QStringLiteral("VID"), suffix);
    return !path.isEmpty() && QFile::copy(videoPath, path);
}

} // namespace media
