// FileTool: the first frame of a video.
#include "im/base/FileTool.h"

#include "im/base/MediaBackend.h"

#include "os/Log.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QTimer>
#include <QTransform>
#include <QVideoFrame>
#include <QVideoSink>

namespace {
constexpr int kFrameWaitMs = 5000;

int rotationOf(const QVideoFrame& frame, const QMediaPlayer& player)
{
    const int fromFrame = int(frame.rotationAngle());
    if (fromFrame != 0)
        return fromFrame;
    return player.metaData().value(QMediaMetaData::Orientation).toInt();
}
}

QImage FileTool::getVideoPreViewImageFromPath(const QString& path)
{
    return getVideoPreViewImage(QUrl::fromLocalFile(path));
}

QImage FileTool::getVideoPreViewImage(const QUrl& fileUrl)
{
    QImage image;
    QString reason;
    if (!fileUrl.isLocalFile() || !QFileInfo::exists(fileUrl.toLocalFile())) {
        reason = QStringLiteral("no such file");
    } else {
        // The media framework decodes asynchronously; wait here, bounded, for
        // the frame at time 0 (callers expect the picture as the result).
        MediaBackend::ensure();
        // The sink outlives the player, which hands it frames from its own threads.
        QVideoSink sink;
        QMediaPlayer player;
        player.setVideoSink(&sink);
        QEventLoop loop;
        QObject::connect(&sink, &QVideoSink::videoFrameChanged, &loop, [&](const QVideoFrame& frame) {
            if (!image.isNull() || !frame.isValid())
                return;
            QImage picture = frame.toImage();
            if (picture.isNull())
                return;
            const int rotation = rotationOf(frame, player);
            if (rotation % 360 != 0)
                picture = picture.transformed(QTransform().rotate(rotation));
            image = picture.convertToFormat(QImage::Format_ARGB32);
            loop.quit();
        });
        QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, [&](QMediaPlayer::Error, const QString& error) {
            reason = error;
            loop.quit();
        });
        QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia) {
                if (reason.isEmpty())
                    reason = status == QMediaPlayer::InvalidMedia ? QStringLiteral("invalid media") : QStringLiteral("no frame");
                loop.quit();
            }
        });
        QTimer::singleShot(kFrameWaitMs, &loop, [&] {
            reason = QStringLiteral("timed out");
            loop.quit();
        });
        player.setSource(fileUrl);
        player.play();
        if (image.isNull() && reason.isEmpty())
            loop.exec();
        player.stop();
    }
    if (image.isNull())
        Log::error(QStringLiteral("从路径%1中读取视频第一帧图片时出错了，原因是：%2").arg(fileUrl.toString(), reason));
    return image;
}
