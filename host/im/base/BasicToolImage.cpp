// BasicTool: image helpers.
#include "im/base/BasicTool.h"
#include "os/Log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

QImage BasicTool::imageWithColor(const QColor& color, const QSize& size)
{
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage BasicTool::imageWithCorner(const QImage& image, qreal cornerRadius)
{
    if (image.isNull())
        return {};
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(out.rect()), cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, image);
    painter.end();
    return out;
}

QImage BasicTool::imageWithColor(const QColor& color, const QSize& size, qreal cornerRadius)
{
    return imageWithCorner(imageWithColor(color, size), cornerRadius);
}

QImage BasicTool::loadImage(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return QImage(path);
}

QImage BasicTool::imageCompressForWidthScale(const QImage& image, int targetWidth)
{
    QImage scaled;
    if (!image.isNull() && image.width() > 0 && targetWidth > 0) {
        const int height = qMax(1, qRound(double(image.height()) * targetWidth / image.width()));
        scaled = image.scaled(targetWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(1);
    }
    if (scaled.isNull())
        Log::warn(QStringLiteral("scale image fail"));
    return scaled;
}

QByteArray BasicTool::imageCompressForQuality(const QImage& image, qreal targetQuality)
{
    if (image.isNull())
        return {};
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", qBound(0, qRound(targetQuality * 100), 100));
    return jpeg;
}

QString BasicTool::imageCompressForQualityAndWidth(
    const QImage& image, qreal targetQuality, int targetWidth, const QString& saveToDir, const QString& savedName)
{
    const QByteArray data = imageCompressForQuality(imageCompressForWidthScale(image, targetWidth), targetQuality);
    if (QFileInfo(saveToDir).isDir()) {
        Log::info(QStringLiteral("【缩放和压缩图片】要保存的文件目录 %1 已经存在，直接使用。").arg(saveToDir));
    } else {
        Log::info(QStringLiteral("【缩放和压缩图片】要保存的文件目录 %1 不存在，马上创建之！").arg(saveToDir));
        QDir().mkpath(saveToDir);
    }
    const QString path = QStringLiteral("%1/%2").arg(saveToDir, savedName);
    Log::info(QStringLiteral("【缩放和压缩图片】压缩后的图片最终保存：%1").arg(path));
    // A picture that could not be made or written gives no path, so that no
    // caller sends a missing or partial file as if it were the picture.
    QFile file(path);
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        Log::error(QStringLiteral("【缩放和压缩图片】保存失败：%1 %2").arg(path, file.errorString()));
        return {};
    }
    return path;
}
