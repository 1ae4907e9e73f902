// The fakes themselves: what clients' tests rely on them to do.
#include "harness/TestSupport.h"
#include "httpfake/FakeImRest.h"
#include "httpfake/FakeProductAccount.h"
#include "httpfake/HttpServer.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace fakehttp;

namespace {
struct Result {
    bool done = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
};

std::shared_ptr<Result> post(
    QNetworkAccessManager& nam, const QString& url, const QJsonObject& body, int timeoutMs = 3000)
{
    auto result = std::make_shared<Result>();
    QNetworkRequest request { QUrl(url) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = nam.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, result] {
        result->done = true;
        result->error = reply->error();
        result->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result->body = reply->readAll();
        reply->deleteLater();
    });
    return result;
}

QJsonObject envelope(int p, int j, int a, const QString& token, const QString& newData)
{
    return QJsonObject { { "doInput", true }, { "processorId", p }, { "jobDispatchId", j }, { "actionId", a },
        { "device", 1 }, { "token", token }, { "newData", newData } };
}
}

TEST(HttpFake, FailureSwitchesDropRefuseOrStall)
{
    HttpServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", "/x", [](const Request&) { return Response::json(R"({"a":1})"); });
    QNetworkAccessManager nam;
    const QString url = server.baseUrl() + "/x";

    struct Case {
        Failure failure;
        QNetworkReply::NetworkError error;
        int status;
    };
    const Case cases[] = {
        { Failure::Drop, QNetworkReply::RemoteHostClosedError, 0 },
        { Failure::Http500, QNetworkReply::InternalServerError, 500 },
        { Failure::Stall, QNetworkReply::OperationCanceledError, 0 },
    };
    for (const Case& c : cases) {
        server.setFailure("/x", c.failure);
        auto failed = post(nam, url, {}, 300);
        ASSERT_TRUE(testsupport::runUntil([&] { return failed->done; }, 5000));
        EXPECT_EQ(failed->error, c.error);
        EXPECT_EQ(failed->status, c.status);
        server.setFailure("/x", Failure::None);
        auto next = post(nam, url, {});
        ASSERT_TRUE(testsupport::runUntil([&] { return next->done; }, 5000));
        EXPECT_EQ(next->status, 200);
        EXPECT_EQ(next->body, R"({"a":1})");
    }

    // A counted failure hits only that many requests.
    server.setFailure("/x", Failure::Http500, 1);
    auto first = post(nam, url, {});
    ASSERT_TRUE(testsupport::runUntil([&] { return first->done; }));
    auto second = post(nam, url, {});
    ASSERT_TRUE(testsupport::runUntil([&] { return second->done; }));
    EXPECT_EQ(first->status, 500);
    EXPECT_EQ(second->status, 200);
}

TEST(HttpFake, ImRestKnowsTheCallerByToken)
{
    HttpServer server;
    ASSERT_TRUE(server.listen());
    FakeImRest rest(server);
    rest.addUser(QJsonObject { { "user_uid", "400001" }, { "nickname", "A" } }, "tok-a");
    rest.addUser(QJsonObject { { "user_uid", "400002" }, { "nickname", "B" } }, "tok-b");
    rest.addFriends("400001", "400002");
    QNetworkAccessManager nam;
    const QString url = server.baseUrl() + FakeImRest::kPath;

    struct Case {
        const char* name;
        QString token;
        QString newData;
        QJsonObject expected;
    };
    const Case cases[] = {
        { "own roster", "tok-a", "400001",
            QJsonObject { { "success", true }, { "code", 0 },
                { "returnValue", R"([{"liveStatus":0,"nickname":"B","user_uid":"400002"}])" } } },
        { "someone else's roster", "tok-a", "400002",
            QJsonObject { { "success", false }, { "code", 0 }, { "returnValue", "not allowed for this user" } } },
        { "unknown token", "tok-x", "400001",
            QJsonObject { { "success", false }, { "code", 1 }, { "returnValue", QJsonValue::Null } } },
    };
    for (const Case& c : cases) {
        auto r = post(nam, url, envelope(1008, 2, 7, c.token, c.newData));
        ASSERT_TRUE(testsupport::runUntil([&] { return r->done; }));
        EXPECT_EQ(QJsonDocument::fromJson(r->body).object(), c.expected) << c.name << " " << r->body.constData();
    }
    // A friend the IM server has connected shows as online.
    rest.setOnline("400002", true);
    auto online = post(nam, url, envelope(1008, 2, 7, "tok-a", "400001"));
    ASSERT_TRUE(testsupport::runUntil([&] { return online->done; }));
    EXPECT_TRUE(online->body.contains(R"(\"liveStatus\":1)")) << online->body.constData();

    // Odd replies bend every answer.
    rest.setOddReply(FakeImRest::OddReply::NoSuccess);
    auto odd = post(nam, url, envelope(1008, 2, 7, "tok-b", "400002"));
    ASSERT_TRUE(testsupport::runUntil([&] { return odd->done; }));
    EXPECT_FALSE(QJsonDocument::fromJson(odd->body).object().contains("success"));
    rest.setOddReply(FakeImRest::OddReply::NullReturnValue);
    odd = post(nam, url, envelope(1008, 2, 7, "tok-b", "400002"));
    ASSERT_TRUE(testsupport::runUntil([&] { return odd->done; }));
    EXPECT_EQ(QJsonDocument::fromJson(odd->body).object().value("returnValue"), QJsonValue("null"));
    rest.setOddReply(FakeImRest::OddReply::None);

    ASSERT_TRUE(rest.lastCall(1008, 2, 7));
    EXPECT_EQ(rest.lastCall(1008, 2, 7)->newData.toString(), "400002");
    EXPECT_EQ(rest.lastCall(1008, 2, 7)->actorUid, "400002");
    EXPECT_EQ(rest.callCount(1008, 2, 7), 6);
}

TEST(HttpFake, ProductRefreshIssuesTokensWithTheChosenExpiry)
{
    HttpServer server;
    ASSERT_TRUE(server.listen());
    FakeProductAccount account(server);
    account.addRefreshToken("r0");
    account.setNextExp(1234567890);
    account.setRefreshShape(FakeProductAccount::RefreshShape::Direct);
    QNetworkAccessManager nam;

    auto r = post(nam, server.baseUrl() + FakeProductAccount::kRefresh,
        QJsonObject { { "refresh_token", "r0" }, { "device", "iOS" } });
    ASSERT_TRUE(testsupport::runUntil([&] { return r->done; }));
    const QJsonObject reply = QJsonDocument::fromJson(r->body).object();
    const QStringList parts = reply.value("token").toString().split('.');
    ASSERT_EQ(parts.size(), 3);
    const QJsonObject payload
        = QJsonDocument::fromJson(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding)).object();
    EXPECT_EQ(payload.value("exp").toInteger(), 1234567890);
    EXPECT_EQ(reply.value("refresh_token").toString(), account.lastIssuedRefreshToken());

    // A used refresh token is spent.
    auto again = post(nam, server.baseUrl() + FakeProductAccount::kRefresh, QJsonObject { { "refresh_token", "r0" } });
    ASSERT_TRUE(testsupport::runUntil([&] { return again->done; }));
    EXPECT_EQ(again->status, 401);
    EXPECT_EQ(account.refreshCount(), 2);
}

TEST(HttpFake, RedPacketStatusCountsTheClaims)
{
    HttpServer server;
    ASSERT_TRUE(server.listen());
    FakeImRest rest(server);
    rest.addUser(QJsonObject { { "user_uid", "400001" } }, "tok-a");
    rest.addUser(QJsonObject { { "user_uid", "400002" } }, "tok-b");
    rest.addUser(QJsonObject { { "user_uid", "400003" } }, "tok-c");
    rest.addGroup(QJsonObject { { "g_id", "g1" } }, { "400001", "400002", "400003" });
    QNetworkAccessManager nam;
    const QString url = server.baseUrl() + FakeImRest::kPath;
    // The reply's returnValue, parsed.
    auto call = [&](int action, const QString& token, const QJsonObject& data) {
        auto r = post(nam, url,
            envelope(1018, 27, action, token, QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))));
        EXPECT_TRUE(testsupport::runUntil([&] { return r->done; }));
        return QJsonDocument::fromJson(
            QJsonDocument::fromJson(r->body).object().value("returnValue").toString().toUtf8())
            .object();
    };

    const QString id = call(0, "tok-a",
        { { "group_id", "g1" }, { "amount", "5" }, { "currency", "USDT" }, { "count", 2 }, { "type", 1 },
            { "im_uid", "400001" }, { "tolvana_token", "p-a" } })
                           .value("packet_id")
                           .toString();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(call(7, "tok-b", { { "packet_id", id }, { "im_uid", "400002" } }).value("code").toInt(), 0);
    EXPECT_EQ(call(7, "tok-b", { { "packet_id", id }, { "im_uid", "400002" } }).value("code").toInt(), 409);
    EXPECT_EQ(call(7, "tok-c", { { "packet_id", id }, { "im_uid", "400003" } }).value("code").toInt(), 0);
    struct Case {
        const char* token;
        bool alreadyClaimed;
    };
    for (const Case& c : { Case { "tok-a", false }, Case { "tok-b", true } }) {
        const QJsonObject status = call(5, c.token, { { "packet_id", id } });
        EXPECT_EQ(status.value("claimed_count").toInt(), 2) << c.token;
        EXPECT_EQ(status.value("claimed_amount").toString(), "5") << c.token;
        EXPECT_EQ(status.value("already_claimed").toBool(), c.alreadyClaimed) << c.token;
    }
    EXPECT_EQ(call(8, "tok-a", { { "packet_id", id } }).value("records").toArray().size(), 2);
}

TEST(HttpFake, MalformedRequestsGetA400AndTheServerKeepsServing)
{
    HttpServer server;
    ASSERT_TRUE(server.listen());
    server.route("GET", "/x", [](const Request&) { return Response::text("fine"); });
    struct Case {
        const char* name;
        QByteArray raw;
    };
    const Case cases[] = {
        { "no target in the request line", "GARBAGE\r\n\r\n" },
        { "negative length", "POST /x HTTP/1.1\r\nContent-Length: -5\r\n\r\n" },
        { "length not a number", "POST /x HTTP/1.1\r\nContent-Length: ten\r\n\r\n" },
        { "length beyond the limit", "POST /x HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n" },
    };
    for (const Case& c : cases) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        ASSERT_TRUE(testsupport::runUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; })) << c.name;
        QByteArray answer;
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { answer += socket.readAll(); });
        socket.write(c.raw);
        ASSERT_TRUE(testsupport::runUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }))
            << c.name;
        answer += socket.readAll();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ")) << c.name << ": " << answer.constData();
    }
    QNetworkAccessManager nam;
    auto fine = std::make_shared<Result>();
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(server.baseUrl() + "/x")));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, fine] {
        fine->done = true;
        fine->body = reply->readAll();
        reply->deleteLater();
    });
    ASSERT_TRUE(testsupport::runUntil([&] { return fine->done; }));
    EXPECT_EQ(fine->body, "fine");
}

TEST(HttpFake, ImRestGroupRightsOnlyTheOwnerTransfersOrRemovesOnlyMembersList)
{
    HttpServer server;
    ASSERT_TRUE(server.listen());
    FakeImRest rest(server);
    for (const char* uid : { "400001", "400002", "400003", "400009" })
        rest.addUser(QJsonObject { { "user_uid", uid }, { "nickname", uid } }, QStringLiteral("tok-") + uid);
    rest.addGroup(
        QJsonObject { { "g_id", "700001" }, { "g_owner_user_uid", "400001" } }, { "400001", "400002", "400003" });
    QNetworkAccessManager nam;
    const QString url = server.baseUrl() + FakeImRest::kPath;
    const auto json = [](const QJsonValue& v) {
        return QString::fromUtf8(v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    };
    const auto removal = [&](const char* by, const char* who) {
        return json(QJsonObject { { "del_opr_uid", by }, { "gid", "700001" },
            { "members", json(QJsonArray { QJsonValue(QJsonArray { "700001", who, "" }) }) } });
    };
    const auto transfer = [&](const char* by, const char* to) {
        return json(QJsonObject { { "old_owner_uid", by }, { "new_owner_uid", to }, { "g_id", "700001" } });
    };

    struct Case {
        const char* name;
        const char* token;
        int action;
        int job;
        QString newData;
        bool allowed;
    };
    const Case cases[] = {
        { "a non-member lists the members", "tok-400009", 9, 25, "700001", false },
        { "a member lists the members", "tok-400002", 9, 25, "700001", true },
        { "a member removes another", "tok-400002", 23, 24, removal("400002", "400003"), false },
        { "a member transfers", "tok-400002", 25, 24, transfer("400002", "400003"), false },
        { "the owner transfers to a non-member", "tok-400001", 25, 24, transfer("400001", "400009"), false },
        { "a member leaves", "tok-400003", 23, 24, removal("400003", "400003"), true },
        { "the owner transfers to a member", "tok-400001", 25, 24, transfer("400001", "400002"), true },
        { "the former owner removes a member", "tok-400001", 23, 24, removal("400001", "400002"), false },
        { "the new owner removes the former", "tok-400002", 23, 24, removal("400002", "400001"), true },
    };
    for (const Case& c : cases) {
        auto r = post(nam, url, envelope(1016, c.job, c.action, c.token, c.newData));
        ASSERT_TRUE(testsupport::runUntil([&] { return r->done; }));
        EXPECT_EQ(QJsonDocument::fromJson(r->body).object().value("success").toBool(), c.allowed) << c.name;
    }
    EXPECT_EQ(rest.groupOwner("700001"), "400002");
    EXPECT_EQ(rest.groupMembers("700001"), QStringList { "400002" });
}

// A test in another process holds one call's answers back and lets them go:
// the call's work is done when it comes (the record changes), its answer
// waits while other calls are answered, and it goes out on release. An
// account's record can be changed by mail.
TEST(HttpFake, ImRestHoldsACallsAnswerUntilReleasedAndChangesARecordByMail)
{
    HttpServer server;
    ASSERT_TRUE(server.listen());
    FakeImRest rest(server);
    rest.addUser(
        QJsonObject { { "user_uid", "400001" }, { "nickname", "A" }, { "user_mail", "a@example.org" } }, "tok-a");
    QNetworkAccessManager nam;
    const QString url = server.baseUrl() + FakeImRest::kPath;
    const auto control = [&](const char* path, const QJsonObject& body) {
        auto r = post(nam, server.baseUrl() + QLatin1String(path), body);
        EXPECT_TRUE(testsupport::runUntil([&] { return r->done; }));
        return r;
    };
    const auto held = [&] {
        std::unique_ptr<QNetworkReply> r(
            nam.get(QNetworkRequest(QUrl(server.baseUrl() + "/control/held?call=1008/1/8"))));
        EXPECT_TRUE(testsupport::runUntil([&] { return r->isFinished(); }));
        return QJsonDocument::fromJson(r->readAll()).object().value("held").toInt(-1);
    };

    EXPECT_EQ(control("/control/hold", { { "call", "1008/1/8" } })->status, 200);
    EXPECT_EQ(control("/control/hold", { { "call", "nickname" } })->status, 400);
    auto late = post(nam, url, envelope(1008, 1, 8, "tok-a", R"({"nickName":"Late","sex":"1","uid":"400001"})"), 20000);
    ASSERT_TRUE(testsupport::runUntil([&] { return held() == 1; }));
    EXPECT_EQ(rest.publicUser("400001").value("nickname"), "Late") << "the work is done at once";
    // Another call is answered meanwhile; the held one still waits.
    auto other = post(nam, url, envelope(1008, 2, 7, "tok-a", "400001"));
    ASSERT_TRUE(testsupport::runUntil([&] { return other->done; }));
    EXPECT_EQ(other->status, 200);
    EXPECT_FALSE(late->done) << late->body.constData();

    EXPECT_EQ(QJsonDocument::fromJson(control("/control/release", { { "call", "1008/1/8" } })->body)
                  .object()
                  .value("released")
                  .toInt(),
        1);
    ASSERT_TRUE(testsupport::runUntil([&] { return late->done; }));
    EXPECT_EQ(QJsonDocument::fromJson(late->body).object().value("returnValue"), "1") << late->body.constData();
    EXPECT_EQ(held(), 0);
    // Released, the call answers at once again.
    auto again = post(nam, url, envelope(1008, 1, 8, "tok-a", R"({"nickName":"Now","sex":"1","uid":"400001"})"));
    ASSERT_TRUE(testsupport::runUntil([&] { return again->done; }));
    EXPECT_EQ(QJsonDocument::fromJson(again->body).object().value("returnValue"), "1");

    auto named
        = control("/control/user", { { "mail", "a@example.org" }, { "set", QJsonObject { { "nickname", "" } } } });
    EXPECT_EQ(QJsonDocument::fromJson(named->body).object().value("uid"), "400001");
    EXPECT_EQ(rest.publicUser("400001").value("nickname"), "");
    EXPECT_EQ(control("/control/user", { { "mail", "nobody@example.org" }, { "set", QJsonObject {} } })->status, 404);
}
