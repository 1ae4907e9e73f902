// The shop operations' requests, and a purchase through the shop fake from
// browsing to the return of a delivered item.
#include "ApiRun.h"
#include "FakeShop.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

using apitest::ApiRun;
using shellapi::ApiService;

namespace {

using Op = std::function<QCoro::Task<ApiReply>(ApiService&)>;

} // namespace

TEST(ShopOperations, EachOperationSendsItsMethodPathAndEncoding)
{
    ApiRun run;
    fakeshop::FakeShop shop(run.server, run.finance);
    shop.seed();
    run.finance.addShopOrder(QStringLiteral("O-9"), QStringLiteral("1"));
    const QByteArray json = "application/json";
    const QByteArray form = "application/x-www-form-urlencoded";
    ApiService::TolvanaOrder order { QStringLiteral("科技园1号"), QStringLiteral("B-1"), QStringLiteral("深圳市"),
        QStringLiteral("张三"), QStringLiteral("USDT"),
        QJsonArray { QJsonObject { { "quantity", 1 }, { "productSpecsId", "1021" } } }, QStringLiteral("13800000000"),
        QStringLiteral("广东省"), 19, std::nullopt, 3155, std::nullopt };
    const struct {
        const char* what;
        Op op;
        QByteArray method;
        QByteArray target; // path and query as sent
        QByteArray contentType;
        QByteArray body;
    } cases[] = {
        { "categories", [](ApiService& a) { return a.getProductCategories(); }, "GET",
            "/category/get-all?excludeNoProductCategory=true", json, "" },
        { "list without filters", [](ApiService& a) { return a.getProductList(QString(), QString(), 1); }, "GET",
            "/product/list?pageNum=1&pageSize=30", json, "" },
        { "list with filters",
            [](ApiService& a) { return a.getProductList(QStringLiteral("1"), QStringLiteral("耳 机+"), 2); }, "GET",
            "/product/list?pageNum=2&pageSize=30&categoryId=1&name=%E8%80%B3%20%E6%9C%BA%2B", json, "" },
        { "detail", [](ApiService& a) { return a.getProductDetail(QStringLiteral("101")); }, "GET",
            "/product/get-details?id=101", json, "" },
        { "areas", [](ApiService& a) { return a.getAreaList(); }, "GET", "/area/get-all", json, "" },
        { "regions", [](ApiService& a) { return a.getPingKuRegionList(0); }, "GET", "/address/pingku-region-list?pid=0",
            json, "" },
        { "addresses", [](ApiService& a) { return a.getAddressList(); }, "GET", "/address/list", json, "" },
        { "address", [](ApiService& a) { return a.getAddressDetails(QStringLiteral("7")); }, "GET",
            "/address/get-details?id=7", json, "" },
        { "add address",
            [](ApiService& a) {
                return a.addAddress(
                    { { "contactName", "A&B" }, { "phone", "1" }, { "isDefault", true }, { "pingkuCityId", 1607 } });
            },
            "POST", "/address/add", form, "contactName=A%26B&phone=1&isDefault=true&pingkuCityId=1607" },
        { "set default",
            [](ApiService& a) {
                return a.updateAddress({ { "default", true }, { "address", "1号" }, { "province", "P" },
                    { "pingkuCityId", 2 }, { "phone", "1" }, { "id", "7" } });
            },
            "POST", "/address/update", form, "id=7&phone=1&pingkuCityId=2&province=P&address=1%E5%8F%B7&default=true" },
        { "delete address", [](ApiService& a) { return a.deleteAddress(QStringLiteral("7")); }, "POST",
            "/address/delete", form, "id=7" },
        { "prepare",
            [](ApiService& a) {
                return a.prepareOrder({ { "phone", "1" }, { "orderSubList", QJsonArray() }, { "buyerOrderId", "B" },
                    { "ignorePrice", true } });
            },
            "POST", "/order/prepare-order", json,
            "{\"ignorePrice\":true,\"buyerOrderId\":\"B\",\"orderSubList\":[],\"phone\":\"1\"}" },
        { "create order", [order](ApiService& a) { return a.createTolvanaOrder(order); }, "POST",
            "/payment/tolvana/order", json,
            "{\"buyerOrderId\":\"B-1\",\"contactName\":\"张三\",\"phone\":\"13800000000\",\"province\":\"广东省\","
            "\"city\":\"深圳市\","
            "\"address\":\"科技园1号\",\"orderSubList\":[{\"productSpecsId\":\"1021\",\"quantity\":1}],\"ignorePrice\":"
            "true,"
            "\"currency\":\"USDT\",\"pingkuProvinceId\":19,\"pingkuDistrictId\":3155}" },
        { "payment without currency",
            [](ApiService& a) { return a.createTolvanaPayment(QStringLiteral("O-9"), QStringLiteral("1"), QString()); },
            "POST", "/payment/tolvana/create", json,
            "{\"amount\":1,\"description\":\"商城订单支付\",\"orderId\":\"O-9\"}" },
        { "payment query by order",
            [](ApiService& a) { return a.queryTolvanaPayment(QStringLiteral("O-9"), QString()); }, "GET",
            "/payment/tolvana/query?orderId=O-9", json, "" },
        { "orders by id", [](ApiService& a) { return a.getMyOrders(1, 2, QStringLiteral("SO1")); }, "GET",
            "/order/list?pageNum=1&pageSize=30&id=SO1&status=2", json, "" },
        { "sub-orders",
            [](ApiService& a) {
                ApiService::SubOrderFilter f;
                f.expressStatus = 2;
                f.phone = QStringLiteral("138");
                return a.getMyOrderSubList(1, 1, 50, f);
            },
            "GET", "/order/get-my-order-sub-list?pageNum=1&current=1&pageSize=50&expressStatus=2&phone=138", json, "" },
        { "order detail", [](ApiService& a) { return a.getOrderDetails(QStringLiteral("SO1")); }, "POST",
            "/order/query-order", json, "{\"orderId\":\"SO1\"}" },
        { "refund",
            [](ApiService& a) {
                return a.applyRefund(
                    { { "images", QJsonArray { "u" } }, { "type", 2 }, { "reason", "r" }, { "orderSubId", "S1" } });
            },
            "POST", "/order/apply-for-refund", json,
            "{\"orderSubId\":\"S1\",\"reason\":\"r\",\"type\":2,\"images\":[\"u\"]}" },
        { "cancel refund", [](ApiService& a) { return a.cancelRefund(QStringLiteral("S1")); }, "POST",
            "/order/cancel-apply-for-refund", json, "S1" },
        { "return waybill", [](ApiService& a) { return a.addExpressAfterRefundAgree({ { "expressNumber", "X" } }); },
            "POST", "/order/add-express-after-refund-agree", json, "{\"expressNumber\":\"X\"}" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reply = run.shop(c.op);
        ASSERT_TRUE(reply.has_value());
        EXPECT_TRUE(reply->ok) << reply->error.toStdString();
        const fakehttp::Request sent = run.server.requests().last();
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.target, c.target);
        EXPECT_EQ(sent.header("Content-Type"), c.contentType);
        EXPECT_EQ(sent.body, c.body);
    }
}

TEST(ShopOperations, UploadSendsOneFilePartAndRefusesAMissingFile)
{
    ApiRun run;
    fakeshop::FakeShop shop(run.server, run.finance);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("proof.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg bytes");
    file.close();
    auto reply = run.shop([path](ApiService& a) { return a.uploadRefundImage(path); });
    ASSERT_TRUE(reply && reply->ok);
    EXPECT_TRUE(reply->body.value("data").toObject().value("url").toString().startsWith(run.server.baseUrl()));
    EXPECT_EQ(shop.uploads(), QList<QString> { QStringLiteral("proof.jpg") });

    const int before = run.server.requestCount();
    reply = run.shop([&dir](ApiService& a) { return a.uploadRefundImage(dir.filePath(QStringLiteral("gone.jpg"))); });
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(run.server.requestCount(), before);
}

TEST(ShopOperations, APurchaseFromBrowsingToAReturn)
{
    ApiRun run;
    fakeshop::FakeShop shop(run.server, run.finance);
    shop.seed();
    const auto data = [](const std::optional<ApiReply>& r) {
        EXPECT_TRUE(r && r->ok && r->body.value("code").toInt(-1) == 0)
            << (r ? QJsonDocument(r->body).toJson().toStdString() : "no reply");
        return r ? r->body.value("data") : QJsonValue();
    };

    // Browse.
    EXPECT_EQ(data(run.shop([](ApiService& a) { return a.getProductCategories(); })).toArray().size(), 2);
    const QJsonObject page
        = data(run.shop([](ApiService& a) { return a.getProductList(QStringLiteral("1"), QString(), 1); })).toObject();
    EXPECT_EQ(page.value("total").toInt(), 2);
    const QJsonObject product
        = data(run.shop([](ApiService& a) { return a.getProductDetail(QStringLiteral("101")); })).toObject();
    EXPECT_EQ(product.value("productSpecsList").toArray().size(), 2);

    // An address with the supply platform's regions.
    EXPECT_EQ(data(run.shop([](ApiService& a) { return a.getPingKuRegionList(19); })).toArray().size(), 2);
    QJsonObject address { { "contactName", QStringLiteral("张三") }, { "phone", "13800000000" },
        { "province", QStringLiteral("广东省") }, { "city", QStringLiteral("深圳市") },
        { "district", QStringLiteral("南山区") }, { "address", QStringLiteral("科技园1号") }, { "isDefault", true },
        { "pingkuProvinceId", 19 }, { "pingkuCityId", 1607 } };
    const QString addressId = data(run.shop([address](ApiService& a) { return a.addAddress(address); })).toString();
    address.insert("id", addressId);
    address.insert("address", QStringLiteral("科技园2号"));
    data(run.shop([address](ApiService& a) { return a.updateAddress(address); }));
    const QJsonArray addresses
        = data(run.shop([](ApiService& a) { return a.getAddressList(); })).toObject().value("list").toArray();
    ASSERT_EQ(addresses.size(), 1);
    EXPECT_EQ(addresses[0].toObject().value("address").toString(), QStringLiteral("科技园2号"));
    EXPECT_EQ(addresses[0].toObject().value("pingkuCityId").toInt(), 1607);

    // More than the stock holds is refused and takes nothing.
    ApiService::TolvanaOrder order { QStringLiteral("科技园2号"), QStringLiteral("B-1"), QStringLiteral("深圳市"),
        QStringLiteral("张三"), QStringLiteral("USDT"),
        QJsonArray { QJsonObject { { "quantity", 6 }, { "productSpecsId", "1011" } } }, QStringLiteral("13800000000"),
        QStringLiteral("广东省"), 19, 1607, std::nullopt, std::nullopt };
    auto refused = run.shop([order](ApiService& a) { return a.createTolvanaOrder(order); });
    ASSERT_TRUE(refused && refused->ok);
    EXPECT_NE(refused->body.value("code").toInt(), 0);
    EXPECT_EQ(shop.stock(QStringLiteral("1011")), 5);

    // Two earphones and three power banks: ¥399.80 + ¥0.30 + ¥10.00 express,
    // ¥410.10 exactly, paid in USDT at the finance side's 0.14 USD a yuan: 57.41.
    order.orderSubList = { QJsonObject { { "quantity", 2 }, { "productSpecsId", "1011" } },
        QJsonObject { { "quantity", 3 }, { "productSpecsId", "1021" } } };
    const QJsonObject placed
        = data(run.shop([order](ApiService& a) { return a.createTolvanaOrder(order); })).toObject();
    const QString orderId = placed.value("orderId").toString();
    EXPECT_EQ(placed.value("usdtAmount").toDouble(), 57.41);
    EXPECT_EQ(shop.order(orderId).value("totalPay").toDouble(), 410.10) << "the order keeps its yuan total";
    EXPECT_EQ(shop.stock(QStringLiteral("1011")), 3);
    EXPECT_EQ(shop.order(orderId).value("status").toInt(), 1);

    // Pay once; a second payment is refused.
    run.finance.ledger().setBalance(
        fakefinance::FakeFinance::defaultEmail(), QStringLiteral("USDT"), QStringLiteral("1000"));
    const QJsonObject payment = data(run.shop([orderId](ApiService& a) {
        return a.createTolvanaPayment(orderId, QStringLiteral("57.41"), QStringLiteral("USDT"));
    })).toObject();
    EXPECT_FALSE(payment.value("trade_no").toString().isEmpty());
    EXPECT_EQ(run.finance.payOrder(orderId), QStringLiteral("SUCCESS"));
    EXPECT_EQ(run.finance.ledger().balance(fakefinance::FakeFinance::defaultEmail(), QStringLiteral("USDT")),
        QStringLiteral("942.59"));
    EXPECT_EQ(data(run.shop([orderId](ApiService& a) { return a.queryTolvanaPayment(orderId, QString()); }))
                  .toObject()
                  .value("status")
                  .toString(),
        QStringLiteral("SUCCESS"));
    const auto again = run.shop([orderId](ApiService& a) {
        return a.createTolvanaPayment(orderId, QStringLiteral("57.41"), QStringLiteral("USDT"));
    });
    ASSERT_TRUE(again && again->ok);
    EXPECT_NE(again->body.value("code").toInt(), 0);

    // Shipped with a trace, then delivered.
    const auto detail
        = [&] { return data(run.shop([orderId](ApiService& a) { return a.getOrderDetails(orderId); })).toObject(); };
    EXPECT_EQ(detail().value("status").toInt(), 2);
    const QString subId = detail().value("orderSubList").toArray()[0].toObject().value("id").toString();
    shop.ship(subId, QStringLiteral("顺丰速运"), QStringLiteral("SF100"));
    shop.addTrace(subId, QStringLiteral("2026-12-01 10:00:00"), QStringLiteral("已揽收"));
    shop.addTrace(subId, QStringLiteral("2026-12-02 09:00:00"), QStringLiteral("派送中"));
    const QJsonObject shipped = detail().value("orderSubList").toArray()[0].toObject();
    EXPECT_EQ(shipped.value("expressStatus").toInt(), 2);
    const QJsonObject info = QJsonDocument::fromJson(shipped.value("expressInfo").toString().toUtf8()).object();
    const QJsonArray trace = info.value("showapi_res_body").toObject().value("data").toArray();
    ASSERT_EQ(trace.size(), 2);
    EXPECT_EQ(trace[0].toObject().value("context").toString(), QStringLiteral("派送中"));
    shop.deliver(subId);
    EXPECT_EQ(data(run.shop([](ApiService& a) {
        ApiService::SubOrderFilter f;
        f.expressStatus = 3;
        return a.getMyOrderSubList(1, 1, 50, f);
    }))
                  .toObject()
                  .value("list")
                  .toArray()
                  .size(),
        1);

    // A return: apply, the seller agrees, the waybill goes back, the money is refunded.
    data(run.shop([subId](ApiService& a) {
        return a.applyRefund({ { "orderSubId", subId }, { "reason", QStringLiteral("质量问题") }, { "type", 2 } });
    }));
    const auto early = run.shop([subId](ApiService& a) {
        return a.addExpressAfterRefundAgree(
            { { "orderSubId", subId }, { "expressCompany", "SF" }, { "expressNumber", "R1" } });
    });
    EXPECT_NE(early.value().body.value("code").toInt(), 0) << "no waybill before the seller agrees";
    shop.agreeRefund(subId);
    data(run.shop([subId](ApiService& a) {
        return a.addExpressAfterRefundAgree(
            { { "orderSubId", subId }, { "expressCompany", "SF" }, { "expressNumber", "R1" } });
    }));
    shop.refund(subId);
    const QJsonObject returned = detail().value("orderSubList").toArray()[0].toObject();
    EXPECT_EQ(returned.value("expressStatus").toInt(), 5);
    EXPECT_EQ(
        returned.value("orderRefundExpressInfo").toObject().value("expressNumber").toString(), QStringLiteral("R1"));
}
