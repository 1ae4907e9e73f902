// The world's finance API called from outside as the app calls it: account
// calls act only for the token of a login, and answer 401 to anything else,
// so that the app's refresh and its way back to the login run.
#include "FinanceCalls.h"
#include "harness/LocalWorld.h"
#include "harness/LocalWorldTest.h"
#include "harness/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using financecalls::Answer;
using financecalls::call;
using financecalls::logIn;
using financecalls::startFinance;

class FinanceWorldTest : public testsupport::LocalWorldTest {
protected:
    QString base() const { return world().config().value("finance.apiBaseUrl").toString(); }
    QString shop() const { return world().config().value("shop.apiBaseUrl").toString(); }
};

// Without a token, with one the server never issued, the account calls and
// the money calls answer 401 and act on no account; with a login's token they
// answer for that login's account.
TEST_F(FinanceWorldTest, AccountCallsAnswer401WithoutTheTokenOfALogin)
{
    const struct {
        const char* what;
        std::optional<QString> token;
    } strangers[] = { { "no token", std::nullopt }, { "a made-up token", QStringLiteral("made-up") },
        { "a token of the right shape never issued",
            QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJhY2NvdW50IjoiZGVtb0B0b2x2YW5hLmFwcCJ9.c2ln") } };
    for (const auto& s : strangers) {
        EXPECT_EQ(call(base(), "GET", QStringLiteral("/api/user/usertoken"), s.token).status, 401) << s.what;
        EXPECT_EQ(call(base(), "GET", QStringLiteral("/api/user/card/list"), s.token).status, 401) << s.what;
        const Answer moved = call(base(), "POST", QStringLiteral("/api/coin/transfer"), s.token,
            { { "email", "friend@tolvana.app" }, { "currency", "USDT" }, { "amount", "1" } });
        EXPECT_EQ(moved.status, 401) << s.what;
        // The shop's own records of a user and its orders, paid from an account.
        EXPECT_EQ(call(shop(), "GET", QStringLiteral("/address/list"), s.token, {}, {}).status, 401) << s.what;
        const Answer ordered = call(shop(), "POST", QStringLiteral("/payment/tolvana/order"), s.token,
            { { "currency", "USDT" }, { "orderSubList", QJsonArray() } }, {});
        EXPECT_EQ(ordered.status, 401) << s.what;
        EXPECT_EQ(call(shop(), "POST", QStringLiteral("/payment/tolvana/create"), s.token,
                      { { "orderId", "1" }, { "amount", 1 } }, {})
                      .status,
            401)
            << s.what;
    }
    // The catalogue is anyone's to read.
    EXPECT_EQ(call(shop(), "GET", QStringLiteral("/category/get-all"), std::nullopt).status, 200);
    const QJsonObject tokens = logIn(base(), QStringLiteral("demo@tolvana.app"));
    const QString token = tokens.value("token").toString();
    ASSERT_FALSE(token.isEmpty());
    const Answer me = call(base(), "GET", QStringLiteral("/api/user/usertoken"), token);
    EXPECT_EQ(me.status, 200);
    EXPECT_EQ(me.body.value("data").toObject().value("email").toString(), "demo@tolvana.app")
        << QJsonDocument(me.body).toJson().toStdString();
    const Answer addresses = call(shop(), "GET", QStringLiteral("/address/list"), token, {}, {});
    EXPECT_EQ(addresses.status, 200);
    EXPECT_EQ(addresses.body.value("code").toInt(-1), 0);
}

// The finance fake on its own with `options` (its tokens issued already
// expired): its address, or empty when it did not start (`output` says why).
QString startExpiringFinance(QProcess& finance, const QStringList& options, QByteArray* output)
{
    return startFinance(
        finance, QStringList { QStringLiteral("--token-lifetime"), QStringLiteral("0") } + options, output);
}

// A token past its "exp" is answered 401 like one never issued; the refresh
// token still renews it, once.
TEST(FinanceTokenExpiryTest, AnExpiredTokenIsAnswered401AndItsRefreshTokenRenewsItOnce)
{
    QProcess finance;
    QByteArray output;
    const QString base = startExpiringFinance(finance, { QStringLiteral("--require-token") }, &output);
    ASSERT_FALSE(base.isEmpty()) << output.toStdString();

    const QJsonObject tokens = logIn(base, QStringLiteral("ann@tolvana.app"));
    ASSERT_FALSE(tokens.value("token").toString().isEmpty());
    EXPECT_EQ(call(base, "GET", QStringLiteral("/api/user/usertoken"), tokens.value("token").toString()).status, 401)
        << "issued already expired";
    const QString refreshToken = tokens.value("refresh_token").toString();
    const Answer renewed
        = call(base, "POST", QStringLiteral("/api/token/refresh"), std::nullopt, { { "refresh_token", refreshToken } });
    EXPECT_EQ(renewed.status, 200);
    EXPECT_FALSE(renewed.body.value("data").toObject().value("token").toString().isEmpty());
    EXPECT_EQ(
        call(base, "POST", QStringLiteral("/api/token/refresh"), std::nullopt, { { "refresh_token", refreshToken } })
            .status,
        401)
        << "a refresh token renews once";
    finance.terminate();
    finance.waitForFinished(10000);
}

// Money moves only on a live token, also where other calls let the caller in
// without one: an expired token pays, claims and refunds no red packet (it
// would have paid from another account).
TEST(FinanceTokenExpiryTest, AnExpiredTokenMovesNoRedPacketMoney)
{
    QProcess finance;
    QByteArray output;
    const QString base = startExpiringFinance(finance, {}, &output);
    ASSERT_FALSE(base.isEmpty()) << output.toStdString();
    const QString expired = logIn(base, QStringLiteral("ann@tolvana.app")).value("token").toString();
    ASSERT_FALSE(expired.isEmpty());
    for (const char* path : { "/api/redpacket/pay", "/api/redpacket/claim", "/api/redpacket/refund" }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(call(base, "POST", QString::fromLatin1(path), expired,
                      { { "packet_id", "p1" }, { "currency", "USDT" }, { "amount", "1" } })
                      .status,
            401);
    }
    finance.terminate();
    finance.waitForFinished(10000);
}

} // namespace
