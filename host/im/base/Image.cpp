#include "im/base/Image.h"

#include <QPainter>

QImage Image::square(const QImage& image, int side)
{
    if (image.isNull() || side <= 0)
        return {};
    const int edge = qMin(image.width(), image.height());
    const int x = (image.width() - edge) / 2;
    const int y = (image.height() - edge) / 2;
    return resize(crop(image, x, y, edge, edge), side, side, 1);
}

QImage Image::resize(const QImage& image, int width, int height, qreal scale)
{
    if (image.isNull() || width <= 0 || height <= 0 || scale <= 0)
        return {};
    QImage out(qRound(width * scale), qRound(height * scale), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(scale);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), image);
    painter.end();
    return out;
}

QImage Image::crop(const QImage& image, int x, int y, int width, int height)
{
    const QRect rect = QRect(x, y, width, height).intersected(image.rect());
    if (image.isNull() || rect.isEmpty())
        return {};
    return image.copy(rect);
}
