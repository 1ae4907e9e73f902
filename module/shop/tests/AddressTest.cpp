// Delivery address and area records from the shop's JSON: the id rules of the
// supply platform's regions, the one-line address, and the list replies.
#include "shop/Address.h"

#include "shop/ShopJson.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using shop::Address;
using shop::AreaData;
using shop::ShopJson;

namespace {

QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

TEST(ShopAddress, ReadsAnAddressAndItsRegionIds)
{
    const Address bare = Address::fromJson(json(R"({"id": 15, "default": true})"));
    EXPECT_EQ(bare.id, QStringLiteral("15"));
    EXPECT_TRUE(bare.contactName.isEmpty());
    EXPECT_TRUE(bare.fullAddress().isEmpty());
    EXPECT_FALSE(bare.pingkuProvinceId || bare.pingkuCityId || bare.pingkuDistrictId || bare.pingkuCommunityId);
    EXPECT_TRUE(bare.isDefault);

    const Address a = Address::fromJson(json(R"({"id": "a1", "contactName": "张三", "phone": "13800000000",
        "province": "江苏省", "city": "南京市", "district": "鼓楼区", "street": null, "address": "中山路1号",
        "pingkuProvinceId": 12, "pingkuCityId": "12", "pingkuDistrictId": "", "pingkuCommunityId": "12.5", "default": null})"));
    EXPECT_EQ(a.fullAddress(), QStringLiteral("江苏省南京市鼓楼区中山路1号"));
    EXPECT_EQ(a.pingkuProvinceId, 12);
    EXPECT_EQ(a.pingkuCityId, 12);
    EXPECT_FALSE(a.pingkuDistrictId) << "an empty text is no id";
    EXPECT_FALSE(a.pingkuCommunityId) << "a fraction is no id";
    EXPECT_FALSE(a.isDefault);

    for (const char* bad : { R"({"phone": 138})", R"({"default": "true"})", R"({"contactName": {}})" })
        EXPECT_THROW(Address::fromJson(json(bad)), ShopJson::TypeError) << bad;
}

TEST(ShopAddress, ListRepliesAndTheAreaTree)
{
    EXPECT_TRUE(Address::listFromData(json(R"({"list": null})")).isEmpty());
    EXPECT_TRUE(Address::listFromData(json(R"({})")).isEmpty());
    EXPECT_EQ(Address::listFromData(QJsonDocument::fromJson(R"([{"id": 1}, {"id": 2}])").array()).size(), 2);
    EXPECT_EQ(Address::listFromData(json(R"({"list": [{"id": 3}]})")).first().id, QStringLiteral("3"));
    EXPECT_THROW(Address::listFromData(QJsonDocument::fromJson("[1]").array()), ShopJson::TypeError);

    const QList<AreaData> tree = AreaData::listFromData(QJsonDocument::fromJson(
        R"([{"id": 11, "name": "广东省", "children": [{"id": 1101, "name": "深圳市"}]}, {"id": 12, "name": 7}])")
            .array());
    ASSERT_EQ(tree.size(), 2);
    EXPECT_EQ(tree[0].children.first().name, QStringLiteral("深圳市"));
    EXPECT_EQ(tree[0].children.first().id, QStringLiteral("1101"));
    EXPECT_EQ(tree[1].name, QStringLiteral("7")) << "names are turned into text";
    EXPECT_TRUE(tree[1].children.isEmpty());
    EXPECT_THROW(AreaData::fromJson(json(R"({"children": [1]})")), ShopJson::TypeError);
    EXPECT_THROW(AreaData::fromJson(json(R"({"children": {}})")), ShopJson::TypeError);
}
