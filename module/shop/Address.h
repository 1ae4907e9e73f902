#pragma once
// One delivery address of the user as the shop server keeps it, and the
// province and city tree of the shop's area selector. The four region ids
// belong to the supply platform the shop places its orders with; they are
// absent until the region picker of the address editor filled them.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

namespace shop {

struct Address {
    QString id;
    QString contactName;
    QString phone;
    QString province;
    QString city;
    QString district;
    QString street;
    QString address; // the detail line: street, building, house number
    std::optional<qint64> pingkuProvinceId;
    std::optional<qint64> pingkuCityId;
    std::optional<qint64> pingkuDistrictId;
    std::optional<qint64> pingkuCommunityId;
    bool isDefault = false;

    // Throws ShopJson::TypeError on a text field that is not a text or a
    // "default" that is not a boolean. A region id is a whole number, or a
    // text holding one; anything else leaves it absent.
    static Address fromJson(const QJsonObject& json);
    // The entries of an address list reply's "data": the array itself, else
    // its "list" member (none when absent or null). Throws as fromJson does.
    static QList<Address> listFromData(const QJsonValue& data);
    // The list of a reply whose "code" is 0 and whose "data" is not null;
    // none for any other reply. Throws as fromJson does.
    static std::optional<QList<Address>> fromListReply(const QJsonObject& reply);
    // The one line shown everywhere in the shop: the five parts joined with no separator.
    QString fullAddress() const;

    bool operator==(const Address&) const = default;
};

// Whether a shop reply's "code" is the number 0 and its "data" is not null.
bool shopSucceededWithData(const QJsonObject& reply);

struct AreaData {
    QString id;
    QString name;
    QList<AreaData> children;

    // Throws ShopJson::TypeError when "children" is not a list of objects.
    static AreaData fromJson(const QJsonObject& json);
    // The tree of an area reply's "data", read like an address list.
    static QList<AreaData> listFromData(const QJsonValue& data);
    static std::optional<QList<AreaData>> fromListReply(const QJsonObject& reply);
};

} // namespace shop

// The address editor closes with an Address in a QVariant.
Q_DECLARE_METATYPE(shop::Address)
