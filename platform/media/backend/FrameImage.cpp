#include "media/backend/FrameImage.h"

#include <QMutex>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace media::qt {
namespace {

// The conversion of one colour space and range, in 16.16 fixed point.
struct Conversion {
    int yOffset;
    int y;
    int crToR;
    int cbToG;
    int crToG;
    int cbToB;
};

Conversion conversionOf(QVideoFrameFormat::ColorSpace space, bool full)
{
    double kr = 0.299;
    double kb = 0.114;
    if (space == QVideoFrameFormat::ColorSpace_BT709) {
        kr = 0.2126;
        kb = 0.0722;
    } else if (space == QVideoFrameFormat::ColorSpace_BT2020) {
        kr = 0.2627;
        kb = 0.0593;
    }
    const double kg = 1 - kr - kb;
    const double yScale = full ? 1.0 : 255.0 / 219.0;
    const double cScale = full ? 1.0 : 255.0 / 224.0;
    const auto fixed = [](double v) { return int(std::lround(v * 65536)); };
    return { full ? 0 : 16, fixed(yScale), fixed(2 * (1 - kr) * cScale), fixed(2 * (1 - kb) * kb / kg * cScale),
        fixed(2 * (1 - kr) * kr / kg * cScale), fixed(2 * (1 - kb) * cScale) };
}

inline int clamped(int v)
{
    return std::clamp((v + 32768) >> 16, 0, 255);
}

} // namespace

QImage imageOf(const QVideoFrame& source)
{
    const QVideoFrameFormat::PixelFormat format = source.pixelFormat();
    const bool planar = format == QVideoFrameFormat::Format_YUV420P || format == QVideoFrameFormat::Format_YV12;
    const bool semiPlanar = format == QVideoFrameFormat::Format_NV12 || format == QVideoFrameFormat::Format_NV21;
    if (!planar && !semiPlanar)
        return source.toImage();
    QVideoFrame frame(source);
    if (!frame.map(QVideoFrame::ReadOnly))
        return source.toImage();
    const QVideoFrameFormat description = frame.surfaceFormat();
    const Conversion c
        = conversionOf(description.colorSpace(), description.colorRange() == QVideoFrameFormat::ColorRange_Full);
    const int width = frame.width();
    const int height = frame.height();
    QImage image(width, height, QImage::Format_RGB32);
    // YV12 keeps Cr before Cb; NV21 keeps each pair Cr first.
    const int cbPlane = format == QVideoFrameFormat::Format_YV12 ? 2 : 1;
    const int crPlane = planar ? 3 - cbPlane : 1;
    const int cbStep = planar ? 1 : 2;
    const int cbFirst = format == QVideoFrameFormat::Format_NV21 ? 1 : 0;
    const int cbAt = planar ? 0 : cbFirst;
    const int crAt = planar ? 0 : 1 - cbFirst;
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uchar* luma = frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0);
        const uchar* cbRow = frame.bits(cbPlane) + qsizetype(y / 2) * frame.bytesPerLine(cbPlane) + cbAt;
        const uchar* crRow = frame.bits(crPlane) + qsizetype(y / 2) * frame.bytesPerLine(crPlane) + crAt;
        for (int x = 0; x < width; ++x) {
            const int l = (luma[x] - c.yOffset) * c.y;
            const int cb = cbRow[(x / 2) * cbStep] - 128;
            const int cr = crRow[(x / 2) * cbStep] - 128;
            out[x]
                = qRgb(clamped(l + c.crToR * cr), clamped(l - c.cbToG * cb - c.crToG * cr), clamped(l + c.cbToB * cb));
        }
    }
    frame.unmap();
    return image;
}

void forwardNewest(QVideoSink& sink, QObject& receiver, std::function<void(const QVideoFrame&)> deliver)
{
    struct Box {
        QMutex mutex;
        QVideoFrame frame;
        bool waiting = false;
    };
    auto box = std::make_shared<Box>();
    QObject* to = &receiver;
    QObject::connect(
        &sink, &QVideoSink::videoFrameChanged, to,
        [box, to, deliver = std::move(deliver)](const QVideoFrame& frame) {
            {
                QMutexLocker lock(&box->mutex);
                box->frame = frame;
                if (box->waiting)
                    return;
                box->waiting = true;
            }
            QMetaObject::invokeMethod(
                to,
                [box, deliver] {
                    QVideoFrame newest;
                    {
                        QMutexLocker lock(&box->mutex);
                        newest = std::exchange(box->frame, QVideoFrame());
                        box->waiting = false;
                    }
                    if (newest.isValid())
                        deliver(newest);
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

} // namespace media::qt
