// The order pages' decisions without widgets: order rows and their states,
// paging (no skipped page, no stale answer), sub-order queries and cards,
// the order detail's state table, express trace and merge, and the
// after-sale rules.
#include "harness/TestSupport.h"
#include "shop/AfterSale.h"
#include "shop/OrderDetail.h"
#include "shop/OrdersList.h"
#include "shop/ShopJson.h"
#include "shop/SubOrdersList.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace shop;

namespace {

QJsonObject json(const char* text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text));
    EXPECT_TRUE(doc.isObject()) << text;
    return doc.object();
}

shellapi::ApiReply page(int count, bool last = false)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject { { "id", QString::number(i) }, { "status", 2 } });
    return shellapi::ApiReply::success(
        200, { { "code", 0 }, { "data", QJsonObject { { "list", list }, { "isLastPage", last } } } });
}

} // namespace

TEST(ShopOrder, StatusTextsAndColours)
{
    const struct {
        const char* order;
        const char* text;
        const char* color;
    } cases[] = {
        { R"({})", "待付款", "#FF6B00" },
        { R"({"status":1,"orderSubList":[{"expressStatus":7}]})", "待付款", "#FF6B00" },
        { R"({"status":2})", "待发货", "#5669FF" },
        { R"({"status":2,"orderSubList":[{"expressStatus":2}]})", "已发货", "#FFB151" },
        { R"({"status":2,"orderSubList":[{"expressStatus":5}]})", "已退款", "#65C97A" },
        { R"({"status":2,"orderSubList":[{"expressStatus":7}]})", "售后中", "#FFB151" },
        { R"({"status":2,"orderSubList":[{"expressStatus":999}]})", "下单失败", "#E7615B" },
        { R"({"status":2,"orderSubList":[{"expressStatus":42}]})", "未知", "#999999" },
        { R"({"status":"1"})", "待发货", "#5669FF" },
    };
    for (const auto& c : cases) {
        const Order order = Order::fromJson(json(c.order));
        EXPECT_EQ(order.statusText, QString::fromUtf8(c.text)) << c.order;
        EXPECT_EQ(order.statusColor, QString::fromUtf8(c.color)) << c.order;
    }
    EXPECT_EQ(Order::_parseColor("#5669FF"), QColor(0x56, 0x69, 0xFF));
    EXPECT_EQ(Order::_parseColor("red"), QColor(0x99, 0x99, 0x99));
}

TEST(ShopOrder, RowValuesAndTypeChecks)
{
    const Order bare = Order::fromJson(json(R"({"id":12,"status":2,"totalQuantity":4,"totalAmount":7})"));
    EXPECT_EQ(bare.id, QStringLiteral("12"));
    EXPECT_EQ(bare.quantity, 4);
    EXPECT_EQ(bare.amountText(), QStringLiteral("¥7.00")) << "from totalAmount without totalPay";
    EXPECT_EQ(OrdersList::cardOf(bare).name, QStringLiteral("商品信息加载中"));
    const Order full = Order::fromJson(json(R"({"id":"SO1","totalPay":12.5,"totalAmount":99,"createTime":0,
        "orderSubList":[{"productName":"杯","productImage":"/a.png","quantity":3,"productSpecsName":"大"}]})"));
    EXPECT_EQ(full.amountText(), QStringLiteral("¥12.50"));
    EXPECT_EQ(full.quantity, 3);
    EXPECT_EQ(full.createTime, QDateTime::fromMSecsSinceEpoch(0));
    EXPECT_EQ(Order::fromJson(json(R"({"createTime":"2024-05-01T10:00:00Z"})")).createTime,
        QDateTime::fromString("2024-05-01T10:00:00Z", Qt::ISODate));
    // A time that does not read, or none, is unknown: never the moment the list was read.
    testsupport::VirtualTime time;
    for (const char* unread : { R"({"createTime":"昨天"})", R"({"createTime":null})", R"({})" }) {
        const Order order = Order::fromJson(json(unread));
        EXPECT_FALSE(order.createTime.isValid()) << unread;
        EXPECT_EQ(order.timeText(), QStringLiteral("未知")) << unread;
        EXPECT_EQ(OrdersList::cardOf(order).details.value(1), QStringLiteral("未知")) << unread;
    }
    for (const char* bad : { R"({"totalPay":"12"})", R"({"orderSubList":{}})", R"({"orderSubList":[{"quantity":1.5}]})",
             R"({"orderSubList":[{"productName":3}]})", R"({"totalQuantity":"2"})", R"({"orderSubList":[5]})" })
        EXPECT_THROW(Order::fromJson(json(bad)), ShopJson::TypeError) << bad;
}

TEST(ShopPager, EndsOnAShortOrLastPageAndNeverSkipsOrMixesPages)
{
    OrdersList list;
    auto first = list.pager.begin(true);
    EXPECT_EQ(list.apply(first, page(30)), 30);
    EXPECT_FALSE(list.pager.endReached) << "a full page lets the next one load";
    ASSERT_TRUE(list.pager.startLoadMore());
    EXPECT_FALSE(list.pager.startLoadMore()) << "one next page at a time";
    auto second = list.pager.begin(false);
    EXPECT_EQ(second.page, 2);
    EXPECT_EQ(list.apply(second, shellapi::ApiReply::failure(0, "down")), std::nullopt);
    EXPECT_EQ(list.pager.pageNumber, 1) << "the failed page is asked again, not skipped";
    EXPECT_EQ(list.orders.size(), 30);
    ASSERT_TRUE(list.pager.startLoadMore());
    auto again = list.pager.begin(false);
    EXPECT_EQ(again.page, 2);
    EXPECT_EQ(list.apply(again, page(29)), 29);
    EXPECT_TRUE(list.pager.endReached);
    EXPECT_EQ(list.orders.size(), 59);

    // A slow answer of an older round does not replace the newer one.
    auto old = list.pager.begin(true);
    auto newer = list.pager.begin(true);
    EXPECT_EQ(list.apply(newer, page(2, true)), 2);
    EXPECT_EQ(list.apply(old, page(30)), std::nullopt);
    EXPECT_EQ(list.orders.size(), 2);
    // A page with an order of the wrong kind fails as a whole.
    auto bad = list.pager.begin(true);
    const auto wrong
        = shellapi::ApiReply::success(200, json(R"({"code":0,"data":{"list":[{"id":"1"},{"totalPay":"x"}]}})"));
    EXPECT_EQ(list.apply(bad, wrong), std::nullopt);
    EXPECT_EQ(list.orders.size(), 2) << "the shown orders stay";
    EXPECT_FALSE(list.pager.loading);
}

TEST(ShopOrder, SearchIsTriedAsABuyerOrderNumberOnlyAfterAnEmptyGoodAnswer)
{
    const auto empty = shellapi::ApiReply::success(200, json(R"({"code":0,"data":{"list":[]}})"));
    EXPECT_TRUE(OrdersList::tryAsBuyerOrderId("B1", empty));
    EXPECT_FALSE(OrdersList::tryAsBuyerOrderId("", empty));
    EXPECT_FALSE(OrdersList::tryAsBuyerOrderId(
        "B1", shellapi::ApiReply::success(200, json(R"({"code":500,"data":{"list":[]}})"))));
    EXPECT_FALSE(OrdersList::tryAsBuyerOrderId("B1", page(1)));
}

TEST(SubOrders, QueriesAndCards)
{
    SubOrdersList list;
    EXPECT_FALSE(list.filter("  ").expressStatus);
    EXPECT_TRUE(list.filter("  ").productName.isEmpty()) << "no search key without text";
    list.searchKey = "id";
    list.tab = 4;
    const auto f = list.filter(" 88 ");
    EXPECT_EQ(f.id, QStringLiteral("88"));
    EXPECT_TRUE(f.productName.isEmpty() && f.orderId.isEmpty() && f.phone.isEmpty() && f.contactName.isEmpty());
    EXPECT_EQ(f.expressStatus, 6) << "the after-sale tab";

    const OrderCard bare = SubOrdersList::cardOf(json(R"({"id":"S1","expressStatus":4})"));
    EXPECT_EQ(bare.name, QStringLiteral("商品不存在或被删除"));
    EXPECT_EQ(bare.chipText, QStringLiteral("未知"));
    EXPECT_EQ(bare.chipColor, QColor("#969799"));
    EXPECT_TRUE(bare.openId.isEmpty()) << "no order, nothing to open";
    EXPECT_EQ(SubOrdersList::cardOf(json(R"({"expressStatus":5})")).chipColor, QColor("#9C27B0"));
    EXPECT_EQ(SubOrdersList::cardOf(json(R"({"expressStatus":7})")).chipColor, QColor("#FF7043"));
    const OrderCard card = SubOrdersList::cardOf(
        json(R"({"id":"S2","orderId":9,"productSpecsName":"红","quantity":2,"expressStatusString":"拣货中"})"));
    EXPECT_EQ(card.details, QStringList { QStringLiteral("红  x2") });
    EXPECT_EQ(card.openId, QStringLiteral("9"));
    EXPECT_EQ(card.chipText, QStringLiteral("拣货中"));
    auto ticket = list.pager.begin(true);
    const auto mixed
        = shellapi::ApiReply::success(200, json(R"({"code":0,"data":{"list":[{"id":1},3,"x",{"id":2}]}})"));
    EXPECT_EQ(list.apply(ticket, mixed), 2) << "elements that are not objects are skipped";
    EXPECT_TRUE(list.pager.endReached);
}

TEST(OrderDetail, StateTable)
{
    const struct {
        const char* order;
        const char* text;
        const char* desc;
        const char* color;
        OrderStates::Bar bar;
    } cases[] = {
        { R"({})", "待付款", "请尽快完成支付", "#FF6B00", OrderStates::Bar::none },
        { R"({"status":1,"orderSubList":[{"expressStatus":7}]})", "待付款", "请尽快完成支付", "#FF6B00",
            OrderStates::Bar::none },
        { R"({"status":2})", "待发货", "当前状态：待发货", "#5669FF", OrderStates::Bar::apply },
        { R"({"status":2,"orderSubList":[{"expressStatus":1,"expressStatusString":"拣货中"}]})", "拣货中",
            "当前状态：拣货中", "#5669FF", OrderStates::Bar::apply },
        { R"({"status":2,"orderSubList":[{"expressStatus":2}]})", "已发货", "当前状态：已发货", "#FFB151",
            OrderStates::Bar::apply },
        { R"({"status":2,"orderSubList":[{"expressStatus":3}]})", "已完成", "当前状态：已完成", "#65C97A",
            OrderStates::Bar::none },
        { R"({"status":2,"orderSubList":[{"expressStatus":7}]})", "售后中", "当前状态：售后中", "#FFB151",
            OrderStates::Bar::cancel },
        { R"({"status":2,"orderSubList":[{"expressStatus":42}]})", "未知", "当前状态：未知", "#999999",
            OrderStates::Bar::none },
        { R"({"status":2,"orderSubList":[{"expressStatus":999}]})", "下单失败", "当前状态：下单失败", "#E7615B",
            OrderStates::Bar::none },
        { R"({"status":2,"orderSubList":[{"expressStatus":"2"}]})", "未知", "当前状态：未知", "#999999",
            OrderStates::Bar::none },
    };
    for (const auto& c : cases) {
        OrderDetail detail("O1");
        detail.order = json(c.order);
        EXPECT_EQ(detail._statusText(), QString::fromUtf8(c.text)) << c.order;
        EXPECT_EQ(detail._getStatusDesc(), QString::fromUtf8(c.desc)) << c.order;
        EXPECT_EQ(detail.headerState().color, QString::fromUtf8(c.color)) << c.order;
        EXPECT_EQ(detail.headerState().bar, c.bar) << c.order;
    }
}

TEST(OrderDetail, AmountsChannelAndTimes)
{
    OrderDetail detail("O1");
    detail.order = json(
        R"({"totalPay":30.3,"expressFee":10.1,"payChannel":"Tolvana","payChannelAmount":12.3456,"payChannelCurrency":"USDT"})");
    EXPECT_EQ(detail.totalPayCents() - detail.expressFeeCents(), 2020) << "30.3 - 10.1, exactly";
    ASSERT_TRUE(detail.payChannel());
    EXPECT_EQ(detail.payChannel()->tag, QStringLiteral("USDT 12.35"));
    detail.order = json(R"({"payChannel":"Tolvana","payChannelAmount":"abc","payChannelCurrency":"KWO"})");
    EXPECT_EQ(detail.payChannel()->tag, QStringLiteral("KWO abc"));
    detail.order = json(R"({"payChannel":"Tolvana","payChannelAmount":1})");
    EXPECT_FALSE(detail.payChannel()) << "no currency, no channel rows";

    const QDateTime tenDigits = QDateTime::fromSecsSinceEpoch(1700000000);
    EXPECT_EQ(OrderDetail::_formatExpressTraceTime(QJsonValue(qint64(1700000000))),
        tenDigits.toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(OrderDetail::_formatExpressTraceTime(QJsonValue(qint64(1700000000000))),
        tenDigits.toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(OrderDetail::_formatExpressTraceTime("2024-05-01 10:00:00"), QStringLiteral("2024-05-01 10:00:00"));
    EXPECT_EQ(OrderDetail::_formatExpressTraceTime(QStringLiteral("昨天")), QStringLiteral("昨天"));
    EXPECT_EQ(OrderDetail::_formatExpressTraceTime(QJsonValue()), QString());
    // Numbers that are no moment between 1970 and the year 10000 (in seconds or
    // milliseconds) are shown as written, never multiplied past the range.
    for (const char* written : { "-4000000000000000000", "-5", "9223372036854775807", "999999999999" })
        EXPECT_EQ(OrderDetail::_formatExpressTraceTime(QString::fromLatin1(written)), QString::fromLatin1(written))
            << written;
    testsupport::VirtualTime time;
    EXPECT_EQ(OrderDetail::orderTime(QStringLiteral("nonsense")), QStringLiteral("未知")) << "unknown, not now";
    EXPECT_EQ(OrderDetail::orderTime(QJsonValue(true)), QString());
}

TEST(OrderDetail, ExpressInfoAndTheMerge)
{
    for (const QJsonValue& none :
        { QJsonValue(), QJsonValue("null"), QJsonValue(" "), QJsonValue("[1]"), QJsonValue("{bad"), QJsonValue(3) })
        EXPECT_FALSE(OrderDetail::_parseExpressInfo(none));
    EXPECT_TRUE(OrderDetail::_parseExpressInfo(QStringLiteral(R"( {"a":1} )")));

    const QJsonObject trace = json(
        R"({"showapi_res_body":"{\"data\":[{\"time\":\"2024-05-01 10:00:00\",\"context\":\"已签收\"},{\"datetime\":1700000000,\"remark\":\"运输中\"},5]}"})");
    QJsonObject order { { "status", 2 },
        { "orderSubList", QJsonArray { QJsonObject { { "id", "S1" }, { "expressInfo", QJsonValue::Null } } } } };
    const QJsonObject list { { "code", 0 },
        { "data",
            QJsonObject { { "list",
                QJsonArray { QJsonObject { { "id", "S9" }, { "orderId", "O2" } },
                    QJsonObject { { "id", "S1" }, { "orderId", "O1" }, { "expressInfoEntity", trace },
                        { "expressCompany", "SF" }, { "expressNumber", "W1" } } } } } } };
    const QJsonObject merged = OrderDetail::_mergeExpressInfoFromOrderSubList(order, "O1", list);
    OrderDetail detail("O1");
    detail.order = merged;
    const OrderDetail::Express express = detail.express();
    EXPECT_EQ(express.company, QStringLiteral("SF"));
    EXPECT_EQ(express.number, QStringLiteral("W1"));
    ASSERT_EQ(express.trace.size(), 2) << "elements that are not objects are dropped";
    EXPECT_EQ(express.trace[0].context, QStringLiteral("已签收"));
    EXPECT_EQ(express.trace[1].context, QStringLiteral("运输中"));
    EXPECT_EQ(merged.value("orderSubList").toArray()[0].toObject().value("expressNo").toString(), QStringLiteral("W1"));

    // "null" text is present and kept; an empty object hides the entity's trace.
    QJsonObject nullText = order;
    nullText["orderSubList"] = QJsonArray { QJsonObject { { "id", "S1" }, { "expressInfo", "null" } } };
    EXPECT_EQ(OrderDetail::_mergeExpressInfoFromOrderSubList(nullText, "O1", list)
                  .value("orderSubList")
                  .toArray()[0]
                  .toObject()
                  .value("expressInfo"),
        QJsonValue("null"));
    OrderDetail emptyInfo("O1");
    emptyInfo.order = QJsonObject { { "orderSubList",
        QJsonArray { QJsonObject { { "expressInfo", QJsonObject() }, { "expressInfoEntity", trace } } } } };
    EXPECT_TRUE(emptyInfo.express().trace.isEmpty());
    EXPECT_EQ(OrderDetail::_mergeExpressInfoFromOrderSubList(order, "O1", json(R"({"code":500})")), order);
    EXPECT_EQ(OrderDetail::_mergeExpressInfoFromOrderSubList(
                  order, "O7", json(R"({"code":0,"data":{"list":[{"id":"S8"}]}})")),
        order);
    // A sub-order without an id, in an order the reply does not name: another
    // entry's trace is not its own, whether that entry lacks an id or an order id.
    const QJsonObject anonymous { { "status", 2 },
        { "orderSubList", QJsonArray { QJsonObject { { "expressInfo", QJsonValue::Null } } } } };
    for (const QJsonObject& other : { QJsonObject { { "orderId", "O2" }, { "expressInfoEntity", trace } },
             QJsonObject { { "id", "S3" }, { "expressInfoEntity", trace } },
             QJsonObject { { "expressInfoEntity", trace }, { "expressNumber", "W9" } } }) {
        const QJsonObject reply { { "code", 0 }, { "data", QJsonObject { { "list", QJsonArray { other } } } } };
        EXPECT_EQ(OrderDetail::_mergeExpressInfoFromOrderSubList(anonymous, "O1", reply), anonymous);
    }
    // Nor does an order without an id take the trace of an entry without an order id.
    EXPECT_EQ(
        OrderDetail::_mergeExpressInfoFromOrderSubList(order, QString(),
            QJsonObject { { "code", 0 },
                { "data",
                    QJsonObject { { "list", QJsonArray { QJsonObject { { "expressInfoEntity", trace } } } } } } }),
        order);
}

TEST(AfterSale, RecordsPicturesAndPicks)
{
    EXPECT_EQ(AfterSale::_findLatestRefundIndex({}), -1);
    EXPECT_EQ(AfterSale::_findLatestRefundIndex(
                  json(R"({"l":[{"createTime":5},{"createTime":"9"},{"createTime":9},{"createTime":"x"}]})")
                      .value("l")
                      .toArray()),
        1)
        << "the earlier of two equal times";
    EXPECT_EQ(AfterSale::_parseImageUrls(QStringLiteral("a.png,，b.png \n c.png ,")),
        (QStringList { "a.png", "b.png", "c.png" }));
    EXPECT_TRUE(AfterSale::_parseImageUrls(QStringLiteral("")).isEmpty());
    EXPECT_EQ(AfterSale::_formatTimestamp(QJsonValue()), QString());
    EXPECT_EQ(AfterSale::_formatTimestamp(QStringLiteral("垃圾")), QString());
    EXPECT_EQ(AfterSale::_formatTimestamp(QStringLiteral("0")),
        QDateTime::fromMSecsSinceEpoch(0).toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(AfterSale::pickedPaths(QVariantList { " /tmp/a.jpg ", QVariant(), "", "/tmp/b.jpg" }),
        (QStringList { "/tmp/a.jpg", "/tmp/b.jpg" }));
    EXPECT_EQ(AfterSale::pickedPaths(QStringLiteral(" /tmp/c.jpg ")), QStringList { "/tmp/c.jpg" });
    EXPECT_TRUE(AfterSale::pickedPaths(QVariant()).isEmpty());
    EXPECT_EQ(AfterSale::failureText(QStringLiteral("Exception: 网络错误"), "x"), QStringLiteral("网络错误"));
    EXPECT_EQ(
        AfterSale::failureText(QStringLiteral("Exception: "), QStringLiteral("请重试")), QStringLiteral("请重试"));
    EXPECT_EQ(AfterSale::contactText(json(R"({"refundContactName":"仓","refundPhone":"1"})")),
        QStringLiteral("联系人：仓，电话：1，地址："));

    const auto reply = [](const char* body) { return shellapi::ApiReply::success(200, json(body)); };
    EXPECT_EQ(AfterSale::uploadedUrl(reply(R"({"code":0,"data":"http://x/1"})")).url, QStringLiteral("http://x/1"));
    EXPECT_EQ(AfterSale::uploadedUrl(reply(R"({"code":0,"data":{"fileUrl":"u2"}})")).url, QStringLiteral("u2"));
    EXPECT_EQ(
        AfterSale::uploadedUrl(reply(R"({"code":0,"data":{}})")).error, QStringLiteral("上传成功但未返回图片地址"));
    EXPECT_EQ(AfterSale::uploadedUrl(reply(R"({"code":1})")).error, QStringLiteral("上传失败"));
}

TEST(AfterSale, FormAndWaybill)
{
    AfterSale::Form form;
    EXPECT_FALSE(form.submit());
    EXPECT_EQ(form.formError, QStringLiteral("请先选择申请类型并填写退款原因"));
    form.refundType = 2;
    form.reason = QStringLiteral("  破损 ");
    form.imageSlots = { { "u1", false }, { "", true }, { "u2", false } };
    const auto result = form.submit();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, json(R"({"reason":"破损","type":2,"images":["u1","u2"]})"));
    form.imageSlots = { {} };
    EXPECT_FALSE(form.submit()->contains("images"));

    const QJsonArray records { QJsonObject {
        { "refundContactName", "仓" }, { "refundPhone", "1" }, { "refundAddress", "A" } } };
    const auto fresh = AfterSale::prefill(records, std::nullopt);
    EXPECT_EQ(fresh.contactName, QStringLiteral("仓"));
    EXPECT_TRUE(fresh.expressCompany.isEmpty());
    const auto again = AfterSale::prefill(records, json(R"({"expressCompany":"SF","contactName":"我","phone":""})"));
    EXPECT_EQ(again.expressCompany, QStringLiteral("SF"));
    EXPECT_EQ(again.contactName, QStringLiteral("我"));
    EXPECT_EQ(again.phone, QStringLiteral("1"));
    EXPECT_FALSE(AfterSale::waybillBody("S1", { " ", "N", "", "", "" }));
    EXPECT_EQ(*AfterSale::waybillBody("S1", { " SF ", "N1", "", " 2 ", "" }),
        json(R"({"orderSubId":"S1","expressCompany":"SF","expressNumber":"N1","phone":"2"})"));
}
