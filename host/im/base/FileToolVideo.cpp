// FileTool: the first frame of a video, decoded with FFmpeg's libraries on the
// calling thread (no event loop runs meanwhile, so no caller is deleted under
// it). The decoding lives in a library of its own (host_video_frame), opened
// from the bundle folder the first time a video is asked for.
#include "im/base/FileTool.h"
#include "os/Log.h"
#include "veneer/ModuleLibrary.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

using FirstFrame = bool (*)(const QString* path, QImage* image, QString* reason);

// Null, and why, when the library cannot be opened.
FirstFrame firstFrameFunction(QString& reason)
{
    static QMutex lock;
    static veneer::ModuleLibrary library(QStringLiteral("host_video_frame"));
    QMutexLocker locker(&lock);
    const auto function = reinterpret_cast<FirstFrame>(library.resolve(QStringLiteral("tolvana_video_first_frame")));
    if (!function)
        reason = library.errorString().isEmpty() ? QStringLiteral("the video library has no decoder")
                                                 : library.errorString();
    return function;
}

} // namespace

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
    } else if (const FirstFrame firstFrame = firstFrameFunction(reason)) {
        const QString path = fileUrl.toLocalFile();
        firstFrame(&path, &image, &reason);
    }
    if (image.isNull())
        Log::error(QStringLiteral("从路径%1中读取视频第一帧图片时出错了，原因是：%2").arg(fileUrl.toString(), reason));
    return image;
}
