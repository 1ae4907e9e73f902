#include "media/QrCode.h"

#include "os/LibQrencode.h"
#include "os/Log.h"
#include "os/Paths.h"

#include <QLibrary>
#include <QPainter>
#include <qrencode.h>

namespace media {

QrModules makeQrModules(const QString& text, QrLevel level)
{
    static constexpr QRecLevel kLevels[] = { QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H };
    const QByteArray bytes = text.toUtf8();
    QRcode* code = LIBQRENCODE(QRcode_encodeData)(
        bytes.size(), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, kLevels[int(level)]);
    if (!code)
        return {};
    QrModules modules;
    modules.width = code->width;
    modules.dark.reserve(code->width * code->width);
    for (int i = 0; i < code->width * code->width; ++i)
        modules.dark.append(code->data[i] & 1);
    LIBQRENCODE(QRcode_free)(code);
    return modules;
}

QImage makeQrImage(const QString& text, int side)
{
    if (side <= 0)
        return {};
    const QrModules code = makeQrModules(text, QrLevel::H);
    if (code.width == 0)
        return {};
    const int modules = code.width;
    // A quiet zone of four modules on each side, as readers expect.
    const int total = modules + 8;
    const int scale = std::max(1, side / total);
    const int drawn = total * scale;
    QImage image(std::max(side, drawn), std::max(side, drawn), QImage::Format_RGB32);
    image.fill(Qt::white); // colour-check: allow (a QR code is dark modules on a light field by its standard)
    const int offset = (image.width() - drawn) / 2 + 4 * scale;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            if (code.at(x, y))
                painter.fillRect(
                    offset + x * scale, offset + y * scale, scale, scale, Qt::black); // colour-check: allow (as above)
        }
    }
    painter.end();
    return image;
}

QList<DecodedCode> decodeQrCodes(const QImage& picture)
{
    if (picture.isNull())
        return {};
    // The reader is a library of its own, opened at the first picture read
    // (the program starts without the barcode library).
    using Decode = void (*)(const QImage* picture, QList<DecodedCode>* found);
    static QLibrary library(Paths::bundle() + QStringLiteral("/libtolvana_qr_reader.so"));
    const auto decode = reinterpret_cast<Decode>(library.resolve("tolvana_qr_decode"));
    if (!decode) {
        Log::error(QStringLiteral("[QrCode] no QR reader: ") + library.errorString());
        return {};
    }
    QList<DecodedCode> found;
    decode(&picture, &found);
    return found;
}

} // namespace media
