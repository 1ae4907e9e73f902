#include "screens/LocationPickResult.h"

#include "app/LanguageManager.h"
#include "screens/LocationUtils.h"

QString LocationPickResult::formattedAddressFromPlacemark(const maps::Placemark* p)
{
    if (!p)
        return {};
    QStringList parts;
    if (!p->administrativeArea.isEmpty())
        parts << p->administrativeArea;
    if (!p->locality.isEmpty() && p->locality != p->administrativeArea)
        parts << p->locality;
    for (const QString& part : { p->subLocality, p->thoroughfare, p->subThoroughfare })
        if (!part.isEmpty())
            parts << part;
    return parts.isEmpty() ? QString() : parts.join(QLatin1Char(' '));
}

LocationMeta LocationPickResult::recordFor(const maps::GeoCoordinate& fix, const maps::Placemark* placemark)
{
    LocationMeta meta;
    meta.latitude = fix.latitude;
    meta.longitude = fix.longitude;
    const QString name = placemark && !placemark->name.isEmpty()
        ? placemark->name
        : LanguageManager::sharedManager().localizedString(QStringLiteral("location_current"));
    meta.locationTitle = LocationUtils::getPOIItemName(name);
    meta.locationContent
        = LocationUtils::getPOIItemAddr(formattedAddressFromPlacemark(placemark), fix.longitude, fix.latitude);
    return meta;
}

void LocationPickResult::setState(State state, const QString& hint)
{
    state_ = state;
    hint_ = hint;
}

void LocationPickResult::showRecord(const LocationMeta& record)
{
    results_ = { record };
    selected_ = 0;
    setState(List, {});
}

bool LocationPickResult::select(int index)
{
    if (index < 0 || index >= results_.size())
        return false;
    selected_ = index;
    return true;
}

std::optional<LocationMeta> LocationPickResult::getSelectedItem() const
{
    if (selected_ >= 0 && selected_ < results_.size())
        return results_.at(selected_);
    return std::nullopt;
}
