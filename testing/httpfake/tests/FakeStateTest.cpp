// A second start of the fakes from the state file of the first: the sessions
// handed out before still work, so a returning user stays logged in.
#include "httpfake/FakeState.h"

#include "harness/TestSupport.h"
#include "httpfake/FakeImRest.h"
#include "httpfake/FakeProductAccount.h"
#include "httpfake/HttpServer.h"
#ifdef TOLVANA_HAS_FAKE_FINANCE
#include "FakeFinance.h"
#endif

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

using namespace fakehttp;

namespace {
// Status and body of one JSON POST.
std::pair<int, QJsonObject> post(const QString& url, const QJsonObject& body)
{
    QNetworkAccessManager nam;
    QNetworkRequest request { QUrl(url) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = nam.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    testsupport::runUntil([&] { return reply->isFinished(); });
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return { status, object };
}

QJsonObject envelope(int p, int j, int a, const QString& token, const QString& newData)
{
    return QJsonObject { { "doInput", true }, { "processorId", p }, { "jobDispatchId", j }, { "actionId", a },
        { "device", 1 }, { "token", token }, { "newData", newData } };
}

// One start of tolvana-fake-http, kept in the state file given.
struct FakeRun {
    HttpServer server;
    FakeImRest rest { server };
    FakeProductAccount account { server };

    explicit FakeRun(const QString& path)
    {
        EXPECT_TRUE(server.listen());
        const auto state = FakeState::load(path);
        EXPECT_TRUE(state);
        if (state && !state->isEmpty()) {
            rest.restoreState(state->value("imRest").toObject());
            account.restoreState(state->value("account").toObject());
        } else {
            rest.addUser(QJsonObject { { "user_uid", "10001" }, { "user_mail", "demo@example.org" } }, {}, "product-1");
            rest.addUser(QJsonObject { { "user_uid", "10002" }, { "user_mail", "friend@example.org" } });
            rest.addFriends("10001", "10002");
            account.addRefreshToken("r0");
        }
        FakeState::keep(server, path,
            [this] { return QJsonObject { { "imRest", rest.saveState() }, { "account", account.saveState() } }; });
    }
    QString restUrl() const { return server.baseUrl() + FakeImRest::kPath; }
};
}

TEST(FakeState, ASecondStartKnowsTheSessionsOfTheFirst)
{
    const QString path = QDir(testsupport::home()).filePath("http.json");
    QString imToken;
    QString refreshToken;
    {
        FakeRun first(path);
        const QJsonObject login { { "loginName", "demo@example.org" }, { "loginPsw", "product-1" } };
        const auto [status, reply] = post(first.restUrl(),
            envelope(1017, -1, -1, {}, QString::fromUtf8(QJsonDocument(login).toJson(QJsonDocument::Compact))));
        ASSERT_EQ(reply.value("success"), QJsonValue(true)) << status;
        const QJsonObject authed
            = QJsonDocument::fromJson(QJsonDocument::fromJson(reply.value("returnValue").toString().toUtf8())
                                          .object()
                                          .value("authed_info")
                                          .toString()
                                          .toUtf8())
                  .object();
        imToken = authed.value("token").toString();
        ASSERT_FALSE(imToken.isEmpty());
        ASSERT_EQ(
            post(first.server.baseUrl() + FakeProductAccount::kRefresh, { { "refresh_token", "r0" } }).first, 200);
        refreshToken = first.account.lastIssuedRefreshToken();
    }

    FakeRun second(path);
    EXPECT_EQ(second.rest.uidForToken(imToken), "10001");
    const auto roster = post(second.restUrl(), envelope(1008, 2, 7, imToken, "10001")).second;
    EXPECT_EQ(roster.value("success"), QJsonValue(true)) << "not \"token no longer valid\"";
    EXPECT_TRUE(roster.value("returnValue").toString().contains("10002"));
    EXPECT_EQ(
        post(second.server.baseUrl() + FakeProductAccount::kRefresh, { { "refresh_token", refreshToken } }).first, 200);
    EXPECT_EQ(post(second.server.baseUrl() + FakeProductAccount::kRefresh, { { "refresh_token", "r0" } }).first, 401)
        << "a token spent in the first run stays spent";

    // A second login gets a token of its own, not one the first run handed out.
    const QJsonObject login { { "loginName", "demo@example.org" }, { "loginPsw", "product-1" } };
    post(second.restUrl(),
        envelope(1017, -1, -1, {}, QString::fromUtf8(QJsonDocument(login).toJson(QJsonDocument::Compact))));
    EXPECT_EQ(second.rest.uidForToken(imToken), "10001");
    EXPECT_EQ(second.rest.saveState().value("tokens").toObject().size(), 2);
}

TEST(FakeState, AMissingFileIsAFreshStartAndADamagedOneIsRefused)
{
    const QString path = QDir(testsupport::home()).filePath("state.json");
    const auto fresh = FakeState::load(path);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->isEmpty());

    for (const QByteArray& damaged : { QByteArray("{\"imRest\":"), QByteArray("[1,2]") }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        QString error;
        EXPECT_FALSE(FakeState::load(path, &error)) << damaged.constData();
        EXPECT_FALSE(error.isEmpty());
    }
    ASSERT_TRUE(FakeState::save(path, QJsonObject { { "a", 1 } }));
    EXPECT_EQ(FakeState::load(path).value_or(QJsonObject()), (QJsonObject { { "a", 1 } }));
}

#ifdef TOLVANA_HAS_FAKE_FINANCE
TEST(FakeState, TheFinanceFakeKeepsItsUsersAndRefreshTokens)
{
    HttpServer firstServer;
    fakefinance::FakeFinance first(firstServer);
    const QJsonObject tokens = first.issueTokens("demo@example.org");

    HttpServer server;
    ASSERT_TRUE(server.listen());
    fakefinance::FakeFinance second(server);
    second.restoreState(QJsonDocument::fromJson(QJsonDocument(first.saveState()).toJson()).object());
    const auto [status, reply] = post(
        server.baseUrl() + fakefinance::FakeFinance::kRefresh, { { "refresh_token", tokens.value("refresh_token") } });
    EXPECT_EQ(status, 200) << QJsonDocument(reply).toJson().constData();
    EXPECT_EQ(second.registeredEmails(), QStringList { "demo@example.org" });
    EXPECT_EQ(second.issueTokens("new@example.org").value("refresh_token").toString().split('-').last(), "3")
        << "the serial goes on from the first run (1) and the refresh (2)";
}
#endif

TEST(FakeState, ANewAddressSignsUpAtItsFirstLoginAndIsFoundByMail)
{
    const QString path = QDir(testsupport::home()).filePath("signup.json");
    const auto login = [](FakeRun& run, const char* mail) {
        const QJsonObject body { { "loginName", mail }, { "loginPsw", "p" } };
        const QJsonObject reply = post(run.restUrl(),
            envelope(1017, -1, -1, {}, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact))))
                                      .second;
        return QJsonDocument::fromJson(QJsonDocument::fromJson(reply.value("returnValue").toString().toUtf8())
                                           .object()
                                           .value("authed_info")
                                           .toString()
                                           .toUtf8())
            .object();
    };
    QString adaUid;
    {
        FakeRun first(path);
        EXPECT_TRUE(login(first, "ada@example.org").isEmpty()) << "refused while sign-up is off";
        first.rest.setSignUpOnFirstLogin(true);
        const QJsonObject ada = login(first, "ada@example.org");
        adaUid = ada.value("user_uid").toString();
        EXPECT_EQ(adaUid, "10003") << "the next number after the users it was started with";
        EXPECT_EQ(login(first, "ada@example.org").value("user_uid").toString(), adaUid) << "one account per address";
        EXPECT_TRUE(login(first, "not-an-address").isEmpty()) << "only an e-mail address signs up";
    }
    FakeRun second(path);
    second.rest.setSignUpOnFirstLogin(true);
    const QJsonObject bob = login(second, "bob@example.org");
    ASSERT_FALSE(bob.value("token").toString().isEmpty());
    const QJsonObject search { { "my_uid", bob.value("user_uid") }, { "use_mail", "1" },
        { "friend_mail", "ada@example.org" } };
    const QJsonObject found = post(second.restUrl(),
        envelope(1008, 3, 8, bob.value("token").toString(),
            QString::fromUtf8(QJsonDocument(search).toJson(QJsonDocument::Compact))))
                                  .second;
    EXPECT_TRUE(found.value("returnValue").toString().contains(adaUid))
        << "Bob finds Ada, who signed up in the first run";
}
