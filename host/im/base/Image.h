#pragma once
// Square crop and resize of pictures.
#include <QImage>

class Image {
public:
    // The largest centred square, resized to side x side at scale 1.
    static QImage square(const QImage& image, int side);
    // The picture drawn into a new transparent bitmap of width x height points
    // at the scale (pixels = points x scale).
    static QImage resize(const QImage& image, int width, int height, qreal scale);
    // The rectangle cut out of the picture's pixels (clipped to the picture).
    static QImage crop(const QImage& image, int x, int y, int width, int height);
};
