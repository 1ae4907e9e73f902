#include "maps/MapTypes.h"

#include <cmath>

namespace maps {

bool GeoCoordinate::isValid() const
{
    return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90.0
        && std::abs(longitude) <= 180.0;
}

std::optional<GeoCoordinate> GeoCoordinate::make(double latitude, double longitude)
{
    const GeoCoordinate c { latitude, longitude };
    if (!c.isValid())
        return std::nullopt;
    return c;
}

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
