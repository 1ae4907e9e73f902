// The product-account client: the token pair in the keychain, code login, and
// the single-flight refresh in both reply shapes.
#include "im/rest/EmailLoginAPIManager.h"

#include "app/LanguageManager.h"
#include "harness/FakeKeychain.h"
#include "harness/TestSupport.h"
#include "httpfake/FakeProductAccount.h"
#include "httpfake/HttpServer.h"
#include "im/base/AppHooks.h"
#include "os/Config.h"
#include "os/Keychain.h"
#include "os/Paths.h"
#include "os/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using fakehttp::FakeProductAccount;

namespace {
class AccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        Config::instance().set("account.baseUrl", server.baseUrl());
        // The alerts and errors carry the app's texts.
        LanguageManager::provideAppTexts();
    }
    void TearDown() override { AppHooks::setLocalizedStringProvider({}); }

    // Runs refreshTokenSync on a background thread, as its callers must.
    QString refreshInBackground(EmailLoginAPIManager& manager, const QString& refreshToken)
    {
        std::atomic<bool> done { false };
        QString token;
        std::thread worker([&] {
            token = manager.refreshTokenSync(refreshToken);
            done = true;
        });
        const bool finished = testsupport::runUntil([&] { return done.load(); }, 10000);
        worker.join();
        EXPECT_TRUE(finished);
        return token;
    }

    fakehttp::HttpServer server;
    FakeProductAccount account { server };
};
}

TEST_F(AccountTest, TokensLiveInTheKeychainAndPlainCopiesMoveThere)
{
    UserDefaults::standard().setString(EmailLoginAPIManager::kTokenKey, "old-plain-token");
    UserDefaults::standard().setString(EmailLoginAPIManager::kRefreshTokenKey, "old-plain-refresh");
    {
        EmailLoginAPIManager manager;
        EXPECT_EQ(manager.currentToken(), "old-plain-token");
        EXPECT_EQ(manager.getStoredRefreshToken(), "old-plain-refresh");
        EXPECT_FALSE(UserDefaults::standard().contains(EmailLoginAPIManager::kTokenKey));
        EXPECT_FALSE(UserDefaults::standard().contains(EmailLoginAPIManager::kRefreshTokenKey));

        manager.setTokens("t1", QString());
        EXPECT_EQ(manager.getStoredToken(), "t1");
        EXPECT_TRUE(manager.getStoredRefreshToken().isNull()); // a missing refresh token removes the stored one
        manager.setTokens("t2", "r2");
    }
    EmailLoginAPIManager reopened;
    EXPECT_EQ(reopened.currentToken(), "t2");
    EXPECT_EQ(reopened.currentRefreshToken(), "r2");
    reopened.clearTokens();
    EXPECT_TRUE(reopened.getStoredToken().isNull());
    EXPECT_TRUE(reopened.getStoredRefreshToken().isNull());
    EXPECT_TRUE(reopened.currentToken().isNull());
}

TEST_F(AccountTest, CodeLoginStoresThePair)
{
    EmailLoginAPIManager manager;
    bool sent = false;
    manager.sendVerificationCode("me@example.org", [&](bool ok, const auto& error) { sent = ok && !error; });
    ASSERT_TRUE(testsupport::runUntil([&] { return sent; }));
    EXPECT_EQ(account.codesSentTo(), QStringList { "me@example.org" });

    struct Result {
        int calls = 0;
        bool ok = false;
        QString token, refresh;
        std::optional<EmailLoginError> error;
    };
    auto login = [&](const QString& code) {
        auto r = std::make_shared<Result>();
        manager.verifyCodeAndLogin(
            "me@example.org", code, [r](bool ok, const QString& t, const QString& rt, const auto& e) {
                ++r->calls;
                r->ok = ok;
                r->token = t;
                r->refresh = rt;
                r->error = e;
            });
        EXPECT_TRUE(testsupport::runUntil([&] { return r->calls > 0; }));
        return *r;
    };

    const Result wrong = login("000000");
    EXPECT_FALSE(wrong.ok);
    ASSERT_TRUE(wrong.error);
    EXPECT_EQ(wrong.error->domain, "EmailLoginError");
    EXPECT_EQ(wrong.error->code, 401);
    EXPECT_EQ(wrong.error->localizedDescription, "登录失败");
    EXPECT_TRUE(manager.getStoredToken().isNull());

    const Result right = login("123456");
    EXPECT_TRUE(right.ok);
    EXPECT_EQ(right.token, account.lastIssuedToken());
    EXPECT_EQ(manager.getStoredToken(), right.token);
    EXPECT_EQ(manager.getStoredRefreshToken(), right.refresh);

    // A keychain that cannot be written: the login fails, says why, and no
    // pair lives on in memory alone.
    const QString store = Paths::keychain() + QStringLiteral("/login.keychain");
    const QByteArray damaged = testsupport::readFile(store).left(20);
    ASSERT_TRUE(testsupport::writeFile(store, damaged));
    testsupport::LogCapture log;
    const Result refused = login("123456");
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.token.isEmpty());
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, EmailLoginAPIManager::kSecureStoreWriteFailed);
    EXPECT_FALSE(log.contains("Token 已保存"));
    EXPECT_FALSE(log.contains("【EmailLogin】登录成功"));
    EXPECT_TRUE(log.contains("Token 保存失败"));
    EXPECT_NE(manager.currentToken(), account.lastIssuedToken());
    EXPECT_EQ(testsupport::readFile(store), damaged) << "the keychain is left as it was";

    // A locked keyring is no damage: the login says so, and asks for it to be unlocked.
    testsupport::FakeKeychain keyring;
    keyring.failure = testsupport::FakeKeychain::Failure::Locked;
    Keychain::setStandard(&keyring);
    const auto restore = qScopeGuard([] { Keychain::setStandard(nullptr); });
    const Result locked = login("123456");
    EXPECT_FALSE(locked.ok);
    ASSERT_TRUE(locked.error);
    EXPECT_EQ(locked.error->code, EmailLoginAPIManager::kKeyringLocked);
    EXPECT_TRUE(locked.error->localizedDescription.contains("密钥环"))
        << locked.error->localizedDescription.toStdString();
    EXPECT_TRUE(log.contains("钥匙串已锁定"));
}

TEST_F(AccountTest, TwoThreadsRefreshingTheSameTokenMakeOneRequest)
{
    account.addRefreshToken("r0");
    server.setDelayMs(FakeProductAccount::kRefresh, 200); // keep the first refresh in flight a while
    EmailLoginAPIManager manager;
    manager.setTokens("expired-token", "r0");

    std::atomic<int> done { 0 };
    QString first, second;
    std::thread a([&] {
        first = manager.refreshTokenSync("r0");
        ++done;
    });
    std::thread b([&] {
        second = manager.refreshTokenSync("r0");
        ++done;
    });
    const bool finished = testsupport::runUntil([&] { return done.load() == 2; }, 10000);
    a.join();
    b.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(account.refreshCount(), 1);
    EXPECT_EQ(first, account.lastIssuedToken());
    EXPECT_EQ(second, first);
    EXPECT_EQ(manager.getStoredRefreshToken(), account.lastIssuedRefreshToken());
    EXPECT_FALSE(manager.isRefreshing());

    // A caller still holding the outdated refresh token gets the current token, without a request.
    EXPECT_EQ(refreshInBackground(manager, "r0"), first);
    EXPECT_EQ(account.refreshCount(), 1);
}

TEST_F(AccountTest, RefreshAcceptsBothReplyShapesAndKeepsThePairOnFailure)
{
    using Shape = FakeProductAccount::RefreshShape;
    struct Case {
        const char* name;
        Shape shape;
        int status;
        bool newToken;
        bool keepsOldRefresh;
        fakehttp::Failure failure = fakehttp::Failure::None;
    };
    Config::instance().set("account.timeoutMs", 300); // for the stalled request
    const Case cases[] = {
        { "wrapped", Shape::Wrapped, 0, true, false },
        { "wrapped without refresh token", Shape::WrappedNoRefresh, 0, true, true },
        { "wrapped, code as text", Shape::WrappedTextCode, 0, true, false },
        { "direct", Shape::Direct, 0, true, false },
        { "direct, camel-case refresh key", Shape::DirectCamel, 0, true, false },
        { "no token in the reply", Shape::Malformed, 0, false, true },
        { "HTTP 401", Shape::Wrapped, 401, false, true },
        { "HTTP 500", Shape::Wrapped, 500, false, true },
        { "connection dropped", Shape::Wrapped, 0, false, true, fakehttp::Failure::Drop },
        { "no answer within the time-out", Shape::Wrapped, 0, false, true, fakehttp::Failure::Stall },
    };
    for (const Case& c : cases) {
        const QString oldRefresh = QStringLiteral("r-") + c.name;
        account.addRefreshToken(oldRefresh);
        account.setRefreshShape(c.shape);
        account.setStatus(FakeProductAccount::kRefresh, c.status);
        server.setFailure(FakeProductAccount::kRefresh, c.failure);
        EmailLoginAPIManager manager;
        manager.setTokens("old-token", oldRefresh);

        const QString token = refreshInBackground(manager, oldRefresh);
        if (c.newToken) {
            EXPECT_EQ(token, account.lastIssuedToken()) << c.name;
            EXPECT_EQ(manager.getStoredToken(), token) << c.name;
            EXPECT_EQ(
                manager.getStoredRefreshToken(), c.keepsOldRefresh ? oldRefresh : account.lastIssuedRefreshToken())
                << c.name;
        } else {
            EXPECT_TRUE(token.isNull()) << c.name;
            EXPECT_EQ(manager.getStoredToken(), "old-token") << c.name;
            EXPECT_EQ(manager.getStoredRefreshToken(), oldRefresh) << c.name;
        }
    }
}

// Only a 200 that says so brings a new pair: a wrapped answer whose code is
// not 200 is no success, nor is a 401 or 500 that carries a token.
TEST_F(AccountTest, ARefreshTakesAPairOnlyFromASuccessfulAnswer)
{
    const struct {
        const char* name;
        int status;
        const char* body;
        const char* token; // none: the old pair stays
    } cases[] = {
        { "wrapped, code 200", 200, R"({"code": 200, "data": {"token": "t-200", "refresh_token": "r-200"}})", "t-200" },
        { "wrapped, code 500", 200, R"({"code": 500, "data": {"token": "t-500", "refresh_token": "r-500"}})", nullptr },
        { "wrapped, code 401 as text", 200, R"({"code": "401", "data": {"token": "t-401"}})", nullptr },
        { "wrapped, no code", 200, R"({"data": {"token": "t-none"}})", nullptr },
        { "HTTP 401 with a token", 401, R"({"token": "t-http401", "refresh_token": "r-http401"})", nullptr },
        { "HTTP 500, wrapped", 500, R"({"code": 200, "data": {"token": "t-http500"}})", nullptr },
    };
    for (const auto& c : cases) {
        const QByteArray body(c.body);
        const int status = c.status;
        server.route("POST", FakeProductAccount::kRefresh,
            [body, status](const fakehttp::Request&) { return fakehttp::Response::json(body, status); });
        EmailLoginAPIManager manager;
        manager.setTokens("old-token", "old-refresh");
        const QString token = refreshInBackground(manager, "old-refresh");
        if (c.token) {
            EXPECT_EQ(token, QLatin1String(c.token)) << c.name;
            EXPECT_EQ(manager.getStoredToken(), QLatin1String(c.token)) << c.name;
        } else {
            EXPECT_TRUE(token.isNull()) << c.name << ": " << token.toStdString();
            EXPECT_EQ(manager.getStoredToken(), "old-token") << c.name;
            EXPECT_EQ(manager.getStoredRefreshToken(), "old-refresh") << c.name;
        }
    }
}

// A code the server did not send is reported as failed, with its status.
TEST_F(AccountTest, ASendCodeTheServerRefusesFails)
{
    for (const int status : { 400, 429, 500 }) {
        server.route("POST", QStringLiteral("/api/auth/send-code"),
            [status](const fakehttp::Request&) { return fakehttp::Response::json("{}", status); });
        EmailLoginAPIManager manager;
        std::optional<bool> sent;
        std::optional<EmailLoginError> error;
        manager.sendVerificationCode("me@example.org", [&](bool ok, const auto& e) {
            sent = ok;
            error = e;
        });
        ASSERT_TRUE(testsupport::runUntil([&] { return sent.has_value(); })) << status;
        EXPECT_FALSE(*sent) << status;
        ASSERT_TRUE(error) << status;
        EXPECT_EQ(error->domain, "EmailLoginError");
        EXPECT_EQ(error->code, status);
        EXPECT_EQ(error->localizedDescription, "发送验证码失败");
    }
}

TEST_F(AccountTest, AsynchronousRefreshAnswersOnTheMainThreadAndNeverBlocksIt)
{
    account.addRefreshToken("r0");
    EmailLoginAPIManager manager;
    manager.setTokens("old", "r0");

    // On the main thread the blocking call refuses instead of waiting forever.
    EXPECT_TRUE(manager.refreshTokenSync("r0").isNull());
    EXPECT_EQ(account.refreshCount(), 0);

    int calls = 0;
    QString token;
    std::optional<EmailLoginError> error;
    manager.refreshToken("r0", [&](const QString& t, const auto& e) {
        ++calls;
        token = t;
        error = e;
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return calls > 0; }));
    EXPECT_EQ(token, account.lastIssuedToken());
    EXPECT_FALSE(error);

    // A refresh token the server does not know, with none newer held here.
    manager.clearTokens();
    calls = 0;
    manager.refreshToken("unknown", [&](const QString& t, const auto& e) {
        ++calls;
        token = t;
        error = e;
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return calls > 0; }));
    EXPECT_TRUE(token.isNull());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, -1);
    EXPECT_EQ(error->localizedDescription, "Token 刷新失败");
}

TEST_F(AccountTest, TokensNeverReachTheLog)
{
    account.addRefreshToken("refresh-secret-0");
    testsupport::LogCapture log;
    EmailLoginAPIManager manager;
    manager.setTokens("access-secret-0", "refresh-secret-0");
    const QString token = refreshInBackground(manager, "refresh-secret-0");
    ASSERT_FALSE(token.isEmpty());
    const QString all = log.lines().join('\n');
    EXPECT_TRUE(all.contains("【EmailLogin】Token 刷新成功，新 Token 长度: " + QString::number(token.size())));
    for (const QString& secret : { QStringLiteral("access-secret-0"), QStringLiteral("refresh-secret-0"), token,
             account.lastIssuedRefreshToken() })
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
}

TEST_F(AccountTest, TheAddressAndTheCodeNeverReachTheLog)
{
    testsupport::LogCapture log;
    EmailLoginAPIManager manager;
    int answers = 0;
    manager.sendVerificationCode("someone.private@example.org", [&](bool, const auto&) { ++answers; });
    ASSERT_TRUE(testsupport::runUntil([&] { return answers == 1; }));
    bool loggedIn = false;
    manager.verifyCodeAndLogin("someone.private@example.org", "123456",
        [&](bool ok, const QString&, const QString&, const auto&) { loggedIn = ok, ++answers; });
    ASSERT_TRUE(testsupport::runUntil([&] { return answers == 2; }));
    EXPECT_TRUE(loggedIn);
    const QString all = log.lines().join('\n');
    // Both steps are logged, each naming the address only by its length.
    EXPECT_TRUE(all.contains(QStringLiteral("【EmailLogin】发送验证码到: <27 chars>"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("【EmailLogin】验证码登录: <27 chars>"))) << all.toStdString();
    for (const QString& secret :
        { QStringLiteral("someone.private@example.org"), QStringLiteral("someone.private"), QStringLiteral("123456") })
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
}

TEST(AccountToken, ExpiryComesFromThePayload)
{
    const auto b64 = [](const QByteArray& b) {
        return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    struct Case {
        const char* name;
        QString token;
        std::optional<qint64> exp;
    };
    const Case cases[] = {
        { "issued token", FakeProductAccount::makeToken(QJsonObject { { "exp", 1700000061 } }), 1700000061 },
        { "payload needing one pad", "h." + b64(R"({"exp":12})") + ".s", 12 },
        { "payload needing two pads", "h." + b64(R"({"exp":123})") + ".s", 123 },
        { "payload with - and _", "h." + b64(R"({"sub":"??>>","exp":5})") + ".s", 5 },
        { "no exp", FakeProductAccount::makeToken(QJsonObject { { "sub", "x" } }), std::nullopt },
        { "two parts", "a.b", std::nullopt },
        { "payload not base64", "h.***.s", std::nullopt },
        { "payload not JSON", "h." + b64("plain") + ".s", std::nullopt },
        { "exp beyond any integer", "h." + b64(R"({"exp":1e30})") + ".s", std::nullopt },
        { "exp whose milliseconds overflow", "h." + b64(R"({"exp":-9300000000000000000})") + ".s", std::nullopt },
        { "exp with a fraction", "h." + b64(R"({"exp":7.9})") + ".s", 7 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(EmailLoginAPIManager::tokenExpiry(c.token), c.exp) << c.name;
}

TEST_F(AccountTest, RequestsAreJsonPostsWithoutAuthorization)
{
    EmailLoginAPIManager manager;
    int answers = 0;
    manager.sendVerificationCode("me@example.org", [&](bool, const auto&) { ++answers; });
    ASSERT_TRUE(testsupport::runUntil([&] { return answers == 1; }));
    manager.verifyCodeAndLogin(
        "me@example.org", "123456", [&](bool, const QString&, const QString&, const auto&) { ++answers; });
    ASSERT_TRUE(testsupport::runUntil([&] { return answers == 2; }));
    const QString refresh = manager.currentRefreshToken();
    ASSERT_FALSE(refreshInBackground(manager, refresh).isEmpty());

    struct Expected {
        QString path;
        QJsonObject body;
    };
    const QList<Expected> expected {
        { FakeProductAccount::kSendCode, QJsonObject { { "email", "me@example.org" } } },
        { FakeProductAccount::kVerifyCode, QJsonObject { { "email", "me@example.org" }, { "code", "123456" } } },
        { FakeProductAccount::kRefresh, QJsonObject { { "refresh_token", refresh }, { "device", "iOS" } } },
    };
    const QList<fakehttp::Request> sent = server.requests();
    ASSERT_EQ(sent.size(), expected.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        const fakehttp::Request& r = sent[i];
        EXPECT_EQ(r.method, "POST") << i;
        EXPECT_EQ(r.path, expected[i].path) << i;
        EXPECT_EQ(QJsonDocument::fromJson(r.body).object(), expected[i].body) << r.body.constData();
        EXPECT_TRUE(r.header("content-type").startsWith("application/json")) << i;
        EXPECT_TRUE(r.header("authorization").isEmpty()) << i;
    }
}
