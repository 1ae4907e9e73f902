// Reading QR codes from pictures with ZXing. This file is the whole of the
// tolvana_qr_reader library: only tolvana_qr_decode is exported, and
// media::decodeQrCodes opens it at the first picture it reads.
#include "media/QrCode.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

using media::DecodedCode;

extern "C" __attribute__((visibility("default"))) void tolvana_qr_decode(const QImage* image, QList<DecodedCode>* out)
{
    const QImage& picture = *image;
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    QList<DecodedCode>& found = *out;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        found.append({ QString::fromStdString(result.text()), picture });
    }
}
