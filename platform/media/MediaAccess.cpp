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
#include <QStandardPaths>

namespace media {

QString albumDir()
{
    const QString configured = Config::instance().string(QStringLiteral("media.albumDir"));
    return configured.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) : configured;
}

bool saveToAlbum(const QImage& image)
{
    const PhotoAccess access = photoAccess();
    if (image.isNull() || access == PhotoAccess::DeniedBefore || access == PhotoAccess::DeniedNow)
        return false;
    QDir dir(albumDir());
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    const qint64 now = Clock::current().nowMs();
    QString path;
    for (int n = 0; path.isEmpty() || QFile::exists(path); ++n)
        path = dir.filePath(QStringLiteral("IMG_%1_%2.png").arg(now).arg(n));
    return image.save(path, "PNG");
}

} // namespace media
