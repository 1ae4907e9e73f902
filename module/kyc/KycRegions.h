#pragma once
// What the identity form reads from the back end's region and occupation
// entries: region codes, names and calling codes of countries, the province
// and city chain, and the occupation list with its search. Entries are held
// as received; a chosen entry is always a copy of its list entry.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace kyc {

using Entry = QJsonObject;

struct KycRegions {
    // The text form of the first member present (not null) among keys; none when none is.
    static std::optional<QString> firstTextOf(const Entry& entry, std::initializer_list<const char*> keys);
    // As firstTextOf, empty when none is.
    static QString firstText(const Entry& entry, std::initializer_list<const char*> keys);

    // "code", else "region_short".
    static QString getRegionCode(const std::optional<Entry>& country);
    // "name", else "region_hk", else "region_en".
    static QString getRegionName(const std::optional<Entry>& country);
    // The country's "region_code", else the calling code of its region code,
    // else "86" (also with no country); never with a plus sign.
    static QString getAreaCode(const std::optional<Entry>& country);
    // The calling code of an ISO 3166-1 alpha-2 code; empty when the table lacks it.
    static QString callingCode(const QString& regionCode);

    // The list in "data", or in "data"."data" when "data" is an object.
    static QList<Entry> listOf(const QJsonObject& reply);
    // The provinces of a city reply: "data"."data" when "data" is an object
    // holding that member, "data" when it is a list; none otherwise.
    static std::optional<QList<Entry>> provincesOf(const QJsonObject& reply);
    // The province's "children" when a non-empty list, else none.
    static QList<Entry> citiesOf(const Entry& province);
    // "code", else "name", else empty: what the state and city fields hold.
    static QString codeOrName(const Entry& entry);

    // The entry whose region code is target, else the "CN" one, else the first.
    static std::optional<Entry> firstCountry(const QList<Entry>& countries, const QString& target);

    // A copy with "occupationCode" and "name" set from the entry's own members.
    static Entry normaliseOccupation(const Entry& entry);
    // "occupation_code", else "occupationCode", else "code".
    static QString occupationCode(const std::optional<Entry>& occupation);
    // "name", else "occupationName", else "description".
    static QString occupationName(const std::optional<Entry>& occupation);
    // The entries whose name or code contains the trimmed query, ignoring case.
    static QList<Entry> filterOccupations(const QList<Entry>& occupations, const QString& query);
};

} // namespace kyc
