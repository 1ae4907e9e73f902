// The address editor's and the address list's decisions: the supply
// platform's name match, the edited address's province and city, the save
// checks and fields, and the list's default fields and texts.
#include "shop/AddressForm.h"

#include "shop/AddressBook.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using shop::Address;
using shop::AddressBook;
using shop::AddressForm;

namespace {

shellapi::ApiReply tree()
{
    return shellapi::ApiReply::success(200,
        QJsonDocument::fromJson(R"({"code": 0, "data": [
        {"id": 11, "name": "广东省", "children": [{"id": 1101, "name": "深圳市"}, {"id": 1102, "name": "广州市"}]},
        {"id": 12, "name": "北京市", "children": [{"id": 1201, "name": "北京市"}]}]})")
            .object());
}

Address edited(const QString& province, const QString& city)
{
    Address a;
    a.id = QStringLiteral("7");
    a.province = province;
    a.city = city;
    a.district = QStringLiteral("南山区");
    a.pingkuProvinceId = 19;
    a.pingkuCommunityId = 63757;
    return a;
}

} // namespace

TEST(AddressForm, NormalisesAndMatchesRegionNames)
{
    const struct {
        const char* name;
        const char* normalised;
    } names[] = { { "广西壮族自治区", "广西自治" }, { "新疆维吾尔自治区", "新疆自治" },
        { "宁夏回族自治区", "宁夏自治" }, { "香港特别行政区", "香港特别行政" }, { "延边朝鲜族自治州", "延边朝鲜族" },
        { "北京市", "北京" }, { " 江苏省 ", "江苏" } };
    for (const auto& n : names)
        EXPECT_EQ(AddressForm::normalizeRegionName(QString::fromUtf8(n.name)), QString::fromUtf8(n.normalised))
            << n.name;

    const QList<QJsonObject> entries { { { "id", 1 }, { "name", "市" } }, { { "id", 2 }, { "name", "江苏" } },
        { { "id", 3 }, { "name", "浙江" } } };
    EXPECT_EQ(AddressForm::findByName(entries, QStringLiteral("江苏省"))->value("id").toInt(), 2)
        << "a name that normalises to nothing matches nothing";
    EXPECT_EQ(AddressForm::findByName(entries, QStringLiteral("浙江省杭州"))->value("id").toInt(), 3)
        << "containment counts";
    EXPECT_FALSE(AddressForm::findByName(entries, QStringLiteral("市")));
    EXPECT_FALSE(AddressForm::findByName(entries, QStringLiteral("上海")));
}

TEST(AddressForm, FindsTheEditedAreaAndClearsRegionsOnANewChoice)
{
    AddressForm found(edited(QStringLiteral("广东"), QStringLiteral("深圳")));
    found.applyAreaTree(tree());
    EXPECT_EQ(found.areaText(), QStringLiteral("广东省 深圳市"));
    EXPECT_EQ(found.regionText(), QStringLiteral("南山区"));
    const QJsonObject fields = found.saveFields(" 王五 ", "139", " 1号 ");
    EXPECT_EQ(fields.value("pingkuProvinceId").toInt(), 19);
    EXPECT_FALSE(fields.contains("pingkuCityId")) << "only ids that are set go";
    EXPECT_EQ(fields.value("id").toString(), QStringLiteral("7"));
    EXPECT_EQ(fields.value("contactName").toString(), QStringLiteral("王五"));
    EXPECT_EQ(fields.value("isDefault"), QJsonValue(false));

    found.chooseArea(found.areaTree[1], found.areaTree[1].children[0]);
    EXPECT_TRUE(found.district.isEmpty());
    const QJsonObject cleared = found.saveFields("a", "b", "c");
    for (const char* key : { "pingkuProvinceId", "pingkuCityId", "pingkuDistrictId", "pingkuCommunityId" })
        EXPECT_FALSE(cleared.contains(key)) << key;
    EXPECT_EQ(cleared.value("province").toString(), QStringLiteral("北京市"));

    // Every name contains the empty text: an address without a province or
    // city chooses nothing there, and the save asks for the area.
    const struct {
        const char *province, *city;
        bool provinceFound;
    } unnamed[] = { { "", "", false }, { " ", " ", false }, { "广东省", "", true }, { "", "深圳", false } };
    for (const auto& u : unnamed) {
        AddressForm form(edited(QString::fromUtf8(u.province), QString::fromUtf8(u.city)));
        form.applyAreaTree(tree());
        EXPECT_EQ(form.province.has_value(), u.provinceFound) << u.province << "/" << u.city;
        EXPECT_FALSE(form.city) << u.province << "/" << u.city;
        EXPECT_EQ(form.check("a", "b", "c"), QStringLiteral("请选择省份和城市")) << u.province << "/" << u.city;
        EXPECT_FALSE(form.saveFields("a", "b", "c").contains("pingkuProvinceId"))
            << "the stored regions no longer stand";
    }
    AddressForm noCity(edited(QStringLiteral("广东省"), QStringLiteral("杭州市")));
    noCity.applyAreaTree(tree());
    EXPECT_TRUE(noCity.province && !noCity.city);
    AddressForm failed(edited(QStringLiteral("广东"), QStringLiteral("深圳")));
    failed.applyAreaTree(shellapi::ApiReply::failure(0, "down"));
    EXPECT_FALSE(failed.treeLoading);
    EXPECT_EQ(failed.areaText(), QStringLiteral("请选择省份/城市"));
}

TEST(AddressForm, ChecksInOrderAndBuildsTheSavedAddress)
{
    AddressForm form;
    EXPECT_EQ(form.areaText(), QStringLiteral("加载中..."));
    form.applyAreaTree(tree());
    EXPECT_EQ(form.check(" ", "", ""), QStringLiteral("请填写收货人姓名"));
    EXPECT_EQ(form.check("a", " ", ""), QStringLiteral("请填写手机号"));
    EXPECT_EQ(form.check("a", "b", ""), QStringLiteral("请选择省份和城市"));
    form.chooseArea(form.areaTree[0], form.areaTree[0].children[0]);
    EXPECT_EQ(form.check("a", "b", " "), QStringLiteral("请填写详细地址"));
    EXPECT_FALSE(form.check("a", "b", "c"));
    form.setRegion(19, 1607, 3155, 3155, QStringLiteral("南山区"), QString());
    const Address saved = form.saved("a", "b", "c", QJsonDocument::fromJson(R"({"code": 0, "data": 123})").object());
    EXPECT_EQ(saved.id, QStringLiteral("123"));
    EXPECT_EQ(saved.pingkuCommunityId, 3155);
    EXPECT_EQ(saved.fullAddress(), QStringLiteral("广东省深圳市南山区c"));
    EXPECT_FALSE(form.saveFields("a", "b", "c").contains("id"));
}

TEST(AddressBook, DefaultFieldsQuestionsAndRefusals)
{
    Address a = edited(QStringLiteral("广东省"), QStringLiteral("深圳市"));
    a.contactName = QStringLiteral("张三");
    const QJsonObject fields = AddressBook::defaultFields(a);
    EXPECT_EQ(fields.value("default"), QJsonValue(true));
    EXPECT_EQ(fields.value("pingkuProvinceId").toInt(), 19);
    EXPECT_FALSE(fields.contains("pingkuCityId")) << "an absent id is not sent empty";
    EXPECT_FALSE(fields.contains("street"));
    EXPECT_FALSE(fields.contains("pingkuCommunityId"));
    EXPECT_EQ(AddressBook::deleteQuestion(a), QStringLiteral("确认删除\"张三\"的收货地址？"));
    EXPECT_EQ(AddressBook::refusalText(QJsonDocument::fromJson(R"({"code": 1, "msg": 42})").object(), "x"),
        QStringLiteral("42"));
    EXPECT_EQ(AddressBook::refusalText(QJsonDocument::fromJson(R"({"code": 1})").object(), "删除失败"),
        QStringLiteral("删除失败"));

    AddressBook book;
    book.applyList(shellapi::ApiReply::success(
        200, QJsonDocument::fromJson(R"({"code": 0, "data": [{"id": 1}, {"id": 2}, {"id": 1}]})").object()));
    EXPECT_FALSE(book.loading);
    book.remove(QStringLiteral("1"));
    ASSERT_EQ(book.shown.size(), 1);
    book.applyList(shellapi::ApiReply::success(200, QJsonDocument::fromJson(R"({"code": 3, "data": []})").object()));
    EXPECT_EQ(book.shown.size(), 1) << "a refusal leaves the list";
    book.applyList(
        shellapi::ApiReply::success(200, QJsonDocument::fromJson(R"({"code": 0, "data": {"list": null}})").object()));
    EXPECT_TRUE(book.shown.isEmpty());
}
