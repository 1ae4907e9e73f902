#include "maps/MapTypes.h"

namespace maps {

QString Placemark::cleanText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        out.append(
            ch.category() == QChar::Other_Control || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator
                ? QChar(' ')
                : ch);
    return out.simplified().left(200);
}

} // namespace maps
