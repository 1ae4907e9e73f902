#include "AddressForm.h"

#include "ShopJson.h"
#include "os/JsonRead.h"
#include "os/Log.h"

namespace shop {
namespace {

QString without(QString text, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* word : words)
        text.remove(QString::fromUtf16(word));
    return text;
}

} // namespace

AddressForm::AddressForm(std::optional<Address> edited)
    : editing(std::move(edited))
{
    if (!editing)
        return;
    isDefault = editing->isDefault;
    district = editing->district;
    street = editing->street;
    pingkuProvinceId = editing->pingkuProvinceId;
    pingkuCityId = editing->pingkuCityId;
    pingkuDistrictId = editing->pingkuDistrictId;
    pingkuCommunityId = editing->pingkuCommunityId;
}

void AddressForm::applyAreaTree(const shellapi::ApiReply& reply)
{
    treeLoading = false;
    areaTree.clear();
    treeFailed = true;
    try {
        if (!reply.ok)
            throw ShopJson::TypeError(reply.error.toStdString());
        if (const auto tree = AreaData::fromListReply(reply.body)) {
            areaTree = *tree;
            treeFailed = false;
        }
    } catch (const ShopJson::TypeError& error) {
        Log::info(QStringLiteral("加载省市区数据失败: ") + QString::fromUtf8(error.what()));
        areaTree.clear();
        return;
    }
    if (isEditing())
        setInitialArea();
}

void AddressForm::setInitialArea()
{
    // Either side of a containment may be empty text, which every name
    // contains: an address without a province or a city chooses nothing
    // there, so that a save asks for the area instead of storing one the
    // person never picked.
    const auto matches = [](const QString& name, const QString& stripped, const QString& wanted) {
        if (wanted.trimmed().isEmpty())
            return false;
        return name.contains(wanted) || (!stripped.isEmpty() && wanted.contains(stripped));
    };
    const QString wantedProvince = editing->province;
    const QString wantedCity = editing->city;
    for (const AreaData& p : areaTree) {
        // text-check: allow (parts of the area names the address server sends, stripped before matching)
        if (!matches(p.name, without(p.name, { u"省", u"市" }), wantedProvince))
            continue;
        province = p;
        for (const AreaData& c : p.children) {
            // text-check: allow (parts of the area names the address server sends, stripped before matching)
            if (matches(c.name, without(c.name, { u"市" }), wantedCity)) {
                city = c;
                break;
            }
        }
        break;
    }
    // The stored region values only stand with both found; otherwise they are
    // not sent again (a save stops at the area check anyway).
}

void AddressForm::chooseArea(const AreaData& p, const AreaData& c)
{
    province = p;
    city = c;
    pingkuProvinceId.reset();
    pingkuCityId.reset();
    pingkuDistrictId.reset();
    pingkuCommunityId.reset();
    district.clear();
    street.clear();
}

void AddressForm::setRegion(qint64 provinceId, qint64 cityId, qint64 districtId, qint64 communityId,
    const QString& districtName, const QString& streetName)
{
    pingkuProvinceId = provinceId;
    pingkuCityId = cityId;
    pingkuDistrictId = districtId;
    pingkuCommunityId = communityId;
    district = districtName;
    street = streetName;
}

QString AddressForm::areaText(const shell::AppStrings& s) const
{
    if (treeLoading)
        return s.text(QStringLiteral("addressForm.loading"));
    if (province && city)
        return province->name + QLatin1Char(' ') + city->name;
    return s.text(QStringLiteral("addressForm.areaHint"));
}

QString AddressForm::regionText(const shell::AppStrings& s) const
{
    if (district.isEmpty())
        return s.text(QStringLiteral("addressForm.regionHint"));
    return street.isEmpty() ? district : district + QLatin1Char(' ') + street;
}

std::optional<QString> AddressForm::check(
    const QString& name, const QString& phone, const QString& detail, const shell::AppStrings& s) const
{
    if (name.trimmed().isEmpty())
        return s.text(QStringLiteral("addressForm.nameMissing"));
    if (phone.trimmed().isEmpty())
        return s.text(QStringLiteral("addressForm.phoneMissing"));
    if (!province || !city)
        return s.text(QStringLiteral("addressForm.cityMissing"));
    if (detail.trimmed().isEmpty())
        return s.text(QStringLiteral("addressForm.detailMissing"));
    return std::nullopt;
}

QJsonObject AddressForm::saveFields(const QString& name, const QString& phone, const QString& detail) const
{
    QJsonObject fields { { "contactName", name.trimmed() }, { "phone", phone.trimmed() },
        { "province", province ? province->name : QString() }, { "city", city ? city->name : QString() },
        { "district", district }, { "street", street }, { "address", detail.trimmed() }, { "isDefault", isDefault } };
    // The stored region values go again only when the edited address's
    // province and city were both found (or a new choice was made).
    const bool regionsStand = !isEditing() || (province && city);
    const auto region = [&](const char* key, const std::optional<qint64>& id) {
        if (id && regionsStand)
            fields.insert(QLatin1String(key), *id);
    };
    region("pingkuProvinceId", pingkuProvinceId);
    region("pingkuCityId", pingkuCityId);
    region("pingkuDistrictId", pingkuDistrictId);
    region("pingkuCommunityId", pingkuCommunityId);
    if (isEditing())
        fields.insert("id", editing->id);
    return fields;
}

Address AddressForm::saved(
    const QString& name, const QString& phone, const QString& detail, const QJsonObject& reply) const
{
    Address a;
    a.id = isEditing() ? editing->id : JsonRead::text(reply.value(QStringLiteral("data"))).value_or(QString());
    a.contactName = name.trimmed();
    a.phone = phone.trimmed();
    a.province = province ? province->name : QString();
    a.city = city ? city->name : QString();
    a.district = district;
    a.street = street;
    a.address = detail.trimmed();
    a.pingkuProvinceId = pingkuProvinceId;
    a.pingkuCityId = pingkuCityId;
    a.pingkuDistrictId = pingkuDistrictId;
    a.pingkuCommunityId = pingkuCommunityId;
    a.isDefault = isDefault;
    return a;
}

QString AddressForm::normalizeRegionName(const QString& name)
{
    // text-check: allow (parts of the area names the address server sends, stripped before matching)
    return without(name, { u"省", u"市", u"区", u"县", u"自治州", u"壮族", u"回族", u"维吾尔" }).trimmed();
}

std::optional<QJsonObject> AddressForm::findByName(const QList<QJsonObject>& entries, const QString& name)
{
    const QString wanted = normalizeRegionName(name);
    if (wanted.isEmpty())
        return std::nullopt;
    for (const QJsonObject& entry : entries) {
        const QString candidate
            = normalizeRegionName(JsonRead::text(entry.value(QStringLiteral("name"))).value_or(QString()));
        if (candidate.isEmpty())
            continue;
        if (candidate == wanted || candidate.contains(wanted) || wanted.contains(candidate))
            return entry;
    }
    return std::nullopt;
}

} // namespace shop
