// The shop client's two payment operations and its token rules.
#include "api/ApiService.h"

#include "FinanceScreen.h"

#include <QJsonDocument>

using financetest::FinanceScreen;
using financetest::kFinance;
using shellapi::ApiReply;
using shellapi::ApiService;

namespace {

std::optional<ApiReply> call(FinanceScreen& screen, std::function<QCoro::Task<ApiReply>(ApiService&)> op)
{
    std::optional<ApiReply> out;
    screen.inEngine([&] {
        [](std::function<QCoro::Task<ApiReply>(ApiService&)> op, std::optional<ApiReply>* out) -> QCoro::Task<void> {
            *out = co_await op(ApiService::instance());
        }(op, &out);
    });
    screen.until([&] { return out.has_value(); });
    return out;
}

} // namespace

TEST(ShopApiService, PaymentRequestsCarryTheExactAmountAndTheRawToken)
{
    FinanceScreen screen;
    screen.finance.addShopOrder(QStringLiteral("O-1"), QStringLiteral("1234567890.12"));
    screen.inEngine([] { ApiService::instance().initTokenFromNative(); });
    screen.until([&] { return screen.inEngine([] { return ApiService::instance().hasToken(); }); });
    auto reply = call(screen, [](ApiService& api) { return api.createTolvanaPayment("O-1", "1234567890.12", ""); });
    ASSERT_TRUE(reply && reply->ok);
    EXPECT_EQ(reply->body.value("code").toInt(-1), 0) << QJsonDocument(reply->body).toJson().toStdString();
    const fakehttp::Request sent = screen.server.requests().last();
    EXPECT_TRUE(sent.body.contains("\"amount\":1234567890.12,")) << sent.body.toStdString();
    const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
    EXPECT_FALSE(body.contains("currency")) << "an empty currency is left out";
    EXPECT_EQ(body.value("description").toString(), QStringLiteral("商城订单支付"));
    EXPECT_EQ(sent.header("Authorization"), screen.token.toLatin1()) << "the token itself, no scheme word";
    EXPECT_EQ(sent.header("Referer"), "website");

    const struct {
        std::optional<QString> tradeNo;
        QString query;
    } queries[] = { { std::nullopt, "orderId=O-1" }, { QString(), "orderId=O-1" },
        { QStringLiteral("T 1"), "tradeNo=T%201&orderId=O-1" } };
    for (const auto& q : queries) {
        reply = call(screen, [q](ApiService& api) { return api.queryTolvanaPayment("O-1", q.tradeNo); });
        ASSERT_TRUE(reply && reply->ok);
        EXPECT_EQ(screen.server.requests().last().target.mid(screen.server.requests().last().target.indexOf('?') + 1),
            q.query.toLatin1());
    }

    // Amounts that are not plain positive decimals never leave the device.
    const int before = screen.server.requestCount();
    for (const char* bad : { "0", "0.00", "-1", "1e3", "1,5", "", "NaN" }) {
        reply = call(screen, [bad](ApiService& api) { return api.createTolvanaPayment("O-1", bad, "USDT"); });
        ASSERT_TRUE(reply.has_value());
        EXPECT_FALSE(reply->ok) << bad;
    }
    EXPECT_EQ(screen.server.requestCount(), before);
}

TEST(ShopApiService, ARefusedRequestIsRepeatedOnceWithARenewedToken)
{
    FinanceScreen screen;
    screen.finance.setRequireBearer(true);
    const QString stale = screen.token;
    screen.finance.revoke(stale);
    const QString fresh
        = screen.finance.issueTokens(fakefinance::FakeFinance::defaultEmail()).value("token").toString();
    screen.host.serveValue(kFinance, QStringLiteral("refreshAuthToken"), fresh);
    screen.finance.addShopOrder(QStringLiteral("O-2"), QStringLiteral("5"));
    screen.inEngine([] { ApiService::instance().initTokenFromNative(); });
    screen.until([&] { return screen.inEngine([] { return ApiService::instance().hasToken(); }); });

    auto reply = call(screen, [](ApiService& api) { return api.queryTolvanaPayment("O-2", std::nullopt); });
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->ok);
    EXPECT_EQ(screen.host.methods(kFinance).count("refreshAuthToken"), 1);
    EXPECT_EQ(screen.server.requests().last().header("Authorization"), fresh.toLatin1());

    // A renewal that yields the token the request carried: no repeat.
    screen.finance.revoke(fresh);
    screen.host.serveValue(kFinance, QStringLiteral("getAuthToken"), fresh);
    screen.host.serveValue(kFinance, QStringLiteral("refreshAuthToken"), fresh);
    const int sent = screen.server.requestCount(fakefinance::FakeFinance::kShopQuery);
    reply = call(screen, [](ApiService& api) { return api.queryTolvanaPayment("O-2", std::nullopt); });
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(reply->ok);
    EXPECT_EQ(reply->status, 401);
    EXPECT_EQ(screen.server.requestCount(fakefinance::FakeFinance::kShopQuery), sent + 1);
}
