#include "PictureFiles.h"

#include <QPointF>

namespace picturefiles {

namespace {

// Where each quarter shows in a tile, clear of the name drawn along its bottom.
const std::array<QPointF, 4> kQuarterPoints { QPointF(0.28, 0.28), QPointF(0.72, 0.28), QPointF(0.28, 0.66),
    QPointF(0.72, 0.66) };

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor at(const QImage& tile, size_t quarter)
{
    return tile.pixelColor(
        int(kQuarterPoints[quarter].x() * tile.width()), int(kQuarterPoints[quarter].y() * tile.height()));
}

} // namespace

QImage pattern(const Quarters& colours)
{
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, colours[(y < 120 ? 0 : 2) + (x < 160 ? 0 : 1)]);
    return image;
}

bool shows(const QImage& tile, const Quarters& colours, int tolerance)
{
    if (tile.isNull())
        return false;
    for (size_t i = 0; i < colours.size(); ++i)
        if (!near(at(tile, i), colours[i], tolerance))
            return false;
    return true;
}

bool plain(const QImage& tile, const QColor& colour, int tolerance)
{
    if (tile.isNull())
        return false;
    for (size_t i = 0; i < kQuarterPoints.size(); ++i)
        if (!near(at(tile, i), colour, tolerance))
            return false;
    return true;
}

} // namespace picturefiles
