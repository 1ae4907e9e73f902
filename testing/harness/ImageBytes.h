#pragma once
// A small one-colour picture as the bytes of a PNG file, for fakes that serve
// images (avatars, chat pictures, previews).
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace testsupport {
inline QByteArray pngBytes(const QColor& color, int side = 8)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace testsupport
