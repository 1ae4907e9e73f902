#include "Address.h"

#include "ShopCalls.h"
#include "ShopJson.h"
#include "os/JsonRead.h"

namespace shop {
namespace {

std::optional<qint64> regionId(const QJsonObject& json, const char* key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 id = JsonRead::text(v).value_or(QString()).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QJsonArray entriesOf(const QJsonValue& data)
{
    if (data.isArray())
        return data.toArray();
    const QJsonValue list = data.toObject().value(QStringLiteral("list"));
    if (list.isUndefined() || list.isNull())
        return {};
    if (!list.isArray())
        throw ShopJson::TypeError("\"list\" is not a list");
    return list.toArray();
}

template <typename Record> QList<Record> recordsOf(const QJsonValue& data, const char* what)
{
    QList<Record> out;
    for (const QJsonValue& entry : entriesOf(data))
        out.append(Record::fromJson(ShopJson::object(entry, what)));
    return out;
}

template <typename Record> std::optional<QList<Record>> recordsOfReply(const QJsonObject& reply, const char* what)
{
    if (!shopSucceededWithData(reply))
        return std::nullopt;
    return recordsOf<Record>(reply.value(QStringLiteral("data")), what);
}

} // namespace

Address Address::fromJson(const QJsonObject& json)
{
    const ShopJson j(json);
    Address a;
    a.id = j.idText("id").value_or(QString());
    a.contactName = j.text("contactName", QString());
    a.phone = j.text("phone", QString());
    a.province = j.text("province", QString());
    a.city = j.text("city", QString());
    a.district = j.text("district", QString());
    a.street = j.text("street", QString());
    a.address = j.text("address", QString());
    a.pingkuProvinceId = regionId(json, "pingkuProvinceId");
    a.pingkuCityId = regionId(json, "pingkuCityId");
    a.pingkuDistrictId = regionId(json, "pingkuDistrictId");
    a.pingkuCommunityId = regionId(json, "pingkuCommunityId");
    if (j.present("default")) {
        const QJsonValue flag = json.value(QStringLiteral("default"));
        if (!flag.isBool())
            throw ShopJson::TypeError("\"default\" is not a boolean");
        a.isDefault = flag.toBool();
    }
    return a;
}

QList<Address> Address::listFromData(const QJsonValue& data)
{
    return recordsOf<Address>(data, "the address list");
}

std::optional<QList<Address>> Address::fromListReply(const QJsonObject& reply)
{
    return recordsOfReply<Address>(reply, "the address list");
}

bool shopSucceededWithData(const QJsonObject& reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    return isShopSuccess(reply) && !data.isNull() && !data.isUndefined();
}

QString Address::fullAddress() const
{
    return province + city + district + street + address;
}

AreaData AreaData::fromJson(const QJsonObject& json)
{
    const ShopJson j(json);
    AreaData area;
    area.id = j.idText("id").value_or(QString());
    area.name = j.idText("name").value_or(QString());
    if (const auto children = j.list("children")) {
        for (const QJsonValue& child : *children)
            area.children.append(fromJson(ShopJson::object(child, "children")));
    }
    return area;
}

QList<AreaData> AreaData::listFromData(const QJsonValue& data)
{
    return recordsOf<AreaData>(data, "the area tree");
}

std::optional<QList<AreaData>> AreaData::fromListReply(const QJsonObject& reply)
{
    return recordsOfReply<AreaData>(reply, "the area tree");
}

} // namespace shop
