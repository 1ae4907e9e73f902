#pragma once
// QR symbols: made from text (its UTF-8 bytes) and read back from pictures.
#include <QImage>
#include <QList>
#include <QString>

namespace media {

// The modules of a QR symbol, row by row (true: dark); empty when the text
// does not fit a symbol. The version is the smallest that holds the text.
struct QrModules {
    int width = 0;
    QList<bool> dark;
    bool at(int x, int y) const { return dark.at(y * width + x); }
};
enum class QrLevel { L, M, Q, H };
QrModules makeQrModules(const QString& text, QrLevel level);

// The text as a QR symbol at error-correction level H, black modules on white,
// scaled without smoothing to the largest whole module size that fits `side`
// pixels (centred on a white square of that side). Null for an empty side or
// when the text does not fit a symbol.
QImage makeQrImage(const QString& text, int side);

struct DecodedCode {
    QString text;
    QImage image; // the picture the code was read from
};

// Every QR code found in the picture, in the reader's order; empty when none.
QList<DecodedCode> decodeQrCodes(const QImage& picture);

} // namespace media
