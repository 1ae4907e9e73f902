// The envelope of every IM REST call: what goes out, how each reply shape and
// each transport failure reaches the caller, and what the log may show.
#include "RestTestSupport.h"
#include "im/rest/DataFromServer.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "im/rest/HttpService.h"
#include "im/rest/HttpServiceFactory.h"
#include "ui/ProgressHUD.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QWidget>
#include <thread>

using namespace resttest;
using fakehttp::RestReply;

namespace {
class EnvelopeTest : public RestFixture {
protected:
    // Sends one call and waits for its completion (and a little more, to see a second one).
    Outcome<QString> send(HttpService& service, int p, int j, int a, const QVariant& newData, bool alert = true,
        QStringList* localErrors = nullptr, QWidget* hud = nullptr, const QVariant& oldData = {})
    {
        auto result = std::make_shared<Outcome<QString>>();
        service.sendObjToServer(
            p, j, a, newData, oldData, nullptr,
            [result](bool ok, const QString& value, RestOutcome outcome) {
                EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread())
                    << "heard on the main thread";
                ++result->calls;
                result->success = ok;
                result->value = value;
                result->outcome = outcome;
            },
            hud, alert,
            [localErrors](const QString& message) {
                if (localErrors)
                    localErrors->append(message);
            });
        EXPECT_TRUE(testsupport::runUntil([&] { return result->calls > 0; }, 5000));
        testsupport::drainEvents();
        return *result;
    }
};
}

TEST_F(EnvelopeTest, RequestBodyHoldsExactlyTheEnvelopeFields)
{
    HttpService service(url());
    struct Case {
        const char* name;
        int p, j, a;
        QVariant newData;
        QJsonValue expectedNewData; // Undefined: no key
        QVariant oldData = {};
        QJsonValue expectedOldData = QJsonValue::Undefined;
    };
    const Case cases[] = {
        { "map becomes JSON text", 1008, 1, 8, QVariantMap { { "nickName", "A \"quoted\" name" }, { "uid", kUid } },
            QStringLiteral(R"({"nickName":"A \"quoted\" name","uid":"400001"})") },
        { "text is sent unchanged", 1008, 2, 7, QStringLiteral("not {json"), QStringLiteral("not {json") },
        { "no data, no key", 1016, 25, 7, QVariant(), QJsonValue::Undefined },
        { "negative ids stay numbers", -2, -1, -1, QVariantMap { { "uid", kUid } },
            QStringLiteral(R"({"uid":"400001"})") },
        { "old data beside the new, as JSON text too", 1008, 1, 24, QVariantMap { { "user_desc", "new" } },
            QStringLiteral(R"({"user_desc":"new"})"), QVariantMap { { "user_desc", "old" } },
            QStringLiteral(R"({"user_desc":"old"})") },
    };
    for (const Case& c : cases) {
        send(service, c.p, c.j, c.a, c.newData, true, nullptr, nullptr, c.oldData);
        const auto call = rest.lastCall(c.p, c.j, c.a);
        ASSERT_TRUE(call) << c.name;
        QJsonObject expected { { "doInput", true }, { "processorId", c.p }, { "jobDispatchId", c.j },
            { "actionId", c.a }, { "device", 1 }, { "token", kToken } };
        if (!c.expectedNewData.isUndefined())
            expected.insert("newData", c.expectedNewData);
        if (!c.expectedOldData.isUndefined())
            expected.insert("oldData", c.expectedOldData);
        EXPECT_EQ(call->envelope, expected)
            << c.name << ": " << QJsonDocument(call->envelope).toJson(QJsonDocument::Compact).constData();
        EXPECT_TRUE(call->envelope.value("processorId").isDouble()) << c.name;
    }
}

TEST_F(EnvelopeTest, WithoutLoggedInUserTheTokenIsEmptyAndTheRequestStillGoes)
{
    ImTokenSource::setProvider([] { return ImCredentials {}; });
    testsupport::LogCapture log;
    HttpService service(url());
    const auto r = send(service, 1017, -1, -1, QVariantMap { { "loginName", "nobody@example.org" } });
    EXPECT_EQ(r.calls, 1);
    ASSERT_TRUE(rest.lastCall(1017, -1, -1));
    EXPECT_EQ(rest.lastCall(1017, -1, -1)->envelope.value("token"), QJsonValue(""));
    EXPECT_TRUE(log.contains("[ORU.HTTP] 警告：localUserInfo.token 为空，uid=(无用户信息)"));
}

// Each case runs in a process of its own (as ctest runs them); in one process
// with the others the backend may have been opened already.
TEST_F(EnvelopeTest, ClientsMadeAtStartOpenTheNetworkBackendOnlyWhenTheySend)
{
    if (testsupport::isMapped("libtolvana_network_backend"))
        GTEST_SKIP() << "another case of this process opened the backend";
    HttpService service(url());
    EmailLoginAPIManager account;
    testsupport::drainEvents();
    EXPECT_FALSE(testsupport::isMapped("libtolvana_network_backend"));

    const auto r = send(service, 1017, -1, -1, QVariantMap { { "loginName", "me@example.org" } });
    EXPECT_EQ(r.calls, 1);
    EXPECT_TRUE(testsupport::isMapped("libtolvana_network_backend"));
}

TEST_F(EnvelopeTest, EachReplyShapeCompletesOnceWithItsOutcome)
{
    HttpService service(url());
    const QString noValue; // null
    const QString reloginAlert
        = QStringLiteral("relogin:请重新登录|Token已失效，请重新登陆后再试。点击下方按钮将自动跳转到登录界面。");
    struct Case {
        const char* name;
        RestReply reply;
        bool success;
        QString value;
        RestOutcome outcome;
        QStringList uiEvents;
    };
    // Replies this long are parsed on a worker; the caller hears them the same way.
    const QString longText(HttpService::kParseOnWorkerBytes + 1, u'x');
    // Megabytes are read over several turns: each piece numbered, so that a
    // piece lost, read twice or out of order shows.
    QString piecesText;
    for (int i = 0; i < 400'000; ++i)
        piecesText += QString::number(i) + u',';
    const QByteArray longRelogin = R"({"success":false,"code":1,"returnValue":")" + longText.toUtf8() + R"("})";
    const Case cases[] = {
        { "success with JSON text", RestReply::ok(R"({"k":1})"), true, R"({"k":1})", RestOutcome::Ok, {} },
        { "a long success", RestReply::ok(longText), true, longText, RestOutcome::Ok, {} },
        { "a reply of megabytes, read over several turns", RestReply::ok(piecesText), true, piecesText, RestOutcome::Ok,
            {} },
        { "a long refusal", RestReply::refused(longText, 7), false, longText, RestOutcome::Refused, {} },
        { "a long body that is not JSON", RestReply::body("<" + longText.toUtf8()), false, noValue,
            RestOutcome::Refused, {} },
        { "code 1 in a long body", RestReply::body(longRelogin), false, longText, RestOutcome::TokenExpired,
            { reloginAlert } },
        { "text null is no value", RestReply::ok("null"), true, noValue, RestOutcome::Ok, {} },
        { "JSON null is no value", RestReply::ok(QJsonValue::Null), true, noValue, RestOutcome::Ok, {} },
        { "list joined with commas", RestReply::ok(QJsonArray { "a", "b", 3 }), true, "a,b,3", RestOutcome::Ok, {} },
        { "numbers in their shortest form", RestReply::body(R"({"success":true,"returnValue":[0.1,12,-0.0,1e30]})"),
            true, "0.1,12,0,1e+30", RestOutcome::Ok, {} },
        { "a whole number beyond 2^53", RestReply::body(R"({"success":true,"returnValue":9007199254740993})"), true,
            "9007199254740993", RestOutcome::Ok, {} },
        { "a number beyond 64 bits", RestReply::body(R"({"success":true,"returnValue":-1e300})"), true, "-1e+300",
            RestOutcome::Ok, {} },
        { "no success key is a failure", RestReply::body(R"({"returnValue":"x"})"), false, "x", RestOutcome::Refused,
            {} },
        { "success given as text is a failure", RestReply::body(R"({"success":"true","returnValue":"x"})"), false, "x",
            RestOutcome::Refused, {} },
        { "refusal passes the server's text", RestReply::refused("bad input", 7), false, "bad input",
            RestOutcome::Refused, {} },
        { "code 1: re-login alert, then the caller hears", RestReply::tokenExpired(), false, noValue,
            RestOutcome::TokenExpired, { reloginAlert } },
        { "not JSON", RestReply::body("<html>oops</html>"), false, noValue, RestOutcome::Refused, {} },
        { "empty body", RestReply::body(""), false,
            QStringLiteral("[ORU.HTTP] 【错误】请求成功返回了，但无返回数据，(null)"), RestOutcome::Refused, {} },
    };
    for (const Case& c : cases) {
        ui.events.clear();
        const RestReply reply = c.reply;
        rest.on(1008, 3, 9, [reply](const fakehttp::RestCall&) { return reply; });
        const auto r = send(service, 1008, 3, 9, QStringLiteral("me@example.org"));
        EXPECT_EQ(r.calls, 1) << c.name;
        EXPECT_EQ(r.success, c.success) << c.name;
        EXPECT_EQ(r.value, c.value) << c.name;
        EXPECT_EQ(r.value.isNull(), c.value.isNull()) << c.name;
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(ui.events, c.uiEvents) << c.name;
    }
}

TEST_F(EnvelopeTest, TransportFailuresCompleteOnceAfterTheLocalErrorAndTheAlert)
{
    Config::instance().set("imrest.timeoutMs", 300);
    HttpService service(url());
    QWidget hud;
    const QString networkAlert = QStringLiteral("alert:出错了|网络请求失败，可能是网络或服务器故障！|确定");
    struct Case {
        const char* name;
        fakehttp::Failure failure;
        bool alert;
    };
    const Case cases[] = {
        { "dropped connection", fakehttp::Failure::Drop, true },
        { "HTTP 500", fakehttp::Failure::Http500, true },
        { "no answer within the time-out", fakehttp::Failure::Stall, true },
        { "alert switched off", fakehttp::Failure::Http500, false },
    };
    for (const Case& c : cases) {
        ui.events.clear();
        server.setFailure(fakehttp::FakeImRest::kPath, c.failure);
        QStringList localErrors;
        const auto r = send(service, 1008, 2, 7, kUid, c.alert, &localErrors, &hud);
        EXPECT_EQ(r.calls, 1) << c.name;
        EXPECT_FALSE(r.success) << c.name;
        EXPECT_TRUE(r.value.isNull()) << c.name;
        EXPECT_EQ(r.outcome, RestOutcome::Transport) << c.name;
        ASSERT_EQ(localErrors.size(), 1) << c.name;
        EXPECT_TRUE(localErrors[0].startsWith("[ORU.HTTP] HTTP请求失败了：")) << c.name;
        QStringList expected { "hud+", "hud-" };
        if (c.alert)
            expected.append(networkAlert);
        EXPECT_EQ(ui.events, expected) << c.name;
    }
    // The endpoint is fine again: so are the calls.
    server.setFailure(fakehttp::FakeImRest::kPath, fakehttp::Failure::None);
    EXPECT_EQ(send(service, 1008, 2, 7, kUid).outcome, RestOutcome::Ok);
}

TEST_F(EnvelopeTest, CallsFromAnotherThreadCompleteOnTheMainThread)
{
    HttpService service(url());
    auto result = std::make_shared<Outcome<QString>>();
    auto onMain = std::make_shared<bool>(false);
    std::thread caller([&service, result, onMain] {
        service.sendObjToServer(
            1016, 25, 7, kUid,
            [result, onMain](bool ok, const QString& value, RestOutcome outcome) {
                *onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
                ++result->calls;
                result->success = ok;
                result->value = value;
                result->outcome = outcome;
            },
            nullptr);
    });
    caller.join();
    ASSERT_TRUE(testsupport::runUntil([&] { return result->calls > 0; }));
    EXPECT_TRUE(*onMain);
    EXPECT_TRUE(result->success);
}

TEST_F(EnvelopeTest, SecretsAndPersonalDataReachTheLogOnlyAsLengths)
{
    const QString password = QStringLiteral("product-jwt-as-password-xyz");
    const QString issued = QStringLiteral("freshly-issued-im-token-abc");
    rest.on(1017, -1, -1, [issued](const fakehttp::RestCall&) {
        const QJsonObject authed { { "user_uid", kUid }, { "token", issued } };
        return RestReply::ok(QString::fromUtf8(QJsonDocument(
            QJsonObject { { "authed_info", QString::fromUtf8(QJsonDocument(authed).toJson(QJsonDocument::Compact)) } })
                .toJson(QJsonDocument::Compact)));
    });
    testsupport::LogCapture log;
    HttpService service(url());
    const auto r
        = send(service, 1017, -1, -1, QVariantMap { { "loginName", "me@example.org" }, { "loginPsw", password } });
    ASSERT_TRUE(r.success);
    ASSERT_TRUE(r.value.contains(issued)); // the caller gets the real value
    const QString all = log.lines().join('\n');
    EXPECT_TRUE(all.contains("发送给服务端的JSON")) << all.toStdString();

    // A friend's profile in a reply: its id stays, its personal fields go.
    rest.on(1008, 2, 7, [](const fakehttp::RestCall&) {
        const QJsonArray friends { QJsonObject { { "user_uid", "400002" }, { "user_mail", "friend@example.org" },
            { "nickname", "Annabel Lee" }, { "whatsUp", "at the sea" } } };
        return RestReply::ok(QString::fromUtf8(QJsonDocument(friends).toJson(QJsonDocument::Compact)));
    });
    ASSERT_TRUE(send(service, 1008, 2, 7, kUid).success);
    const QString withFriends = log.lines().join('\n');
    EXPECT_TRUE(withFriends.contains("400002")) << "ids are still logged";
    for (const QString& personal : { QStringLiteral("me@example.org"), QStringLiteral("friend@example.org"),
             QStringLiteral("Annabel Lee"), QStringLiteral("at the sea") })
        EXPECT_FALSE(withFriends.contains(personal)) << personal.toStdString();
    EXPECT_TRUE(all.contains("<14 chars>")) << "the address by its length: " << all.toStdString();
    for (const QString& secret : { kToken, password, issued })
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
}

TEST(HttpServiceFactory, RegistersOnceUnlessOverwriteIsAsked)
{
    testsupport::LogCapture log;
    // The registry lives as long as the process: a name of its own each run
    // keeps a repeated run from finding the previous run's entry.
    static int run = 0;
    const QString name = QStringLiteral("registry_test_service_%1").arg(++run);
    ASSERT_EQ(HttpServiceFactory::getService(name), nullptr);
    HttpServiceFactory::addServices(name, "http://127.0.0.1:1/first");
    HttpServiceFactory::addServices(name, "http://127.0.0.1:1/second");
    ASSERT_TRUE(HttpServiceFactory::getService(name));
    EXPECT_EQ(HttpServiceFactory::getService(name)->url(), "http://127.0.0.1:1/first");
    EXPECT_TRUE(log.contains(QStringLiteral("【警告】服务%1已经存在，再新添加到它到服务列表失败！").arg(name)));
    HttpServiceFactory::addServices(name, "http://127.0.0.1:1/second", true);
    EXPECT_EQ(HttpServiceFactory::getService(name)->url(), "http://127.0.0.1:1/second");

    EXPECT_EQ(HttpServiceFactory::getService("never_registered"), nullptr);
    EXPECT_TRUE(
        log.contains("【警告】获取服务失败，可能是你指定的服务尚未添加到服务列表中,serviceName=never_registered"));
    HttpServiceFactory::addServices(QString(), "http://127.0.0.1:1/x");
    EXPECT_TRUE(log.contains("【警告】HTTP服务名称不可为空，增加新服务到服务列表失败！"));
    EXPECT_EQ(HttpService::printRestNum(-2, -1, -1), "-2--1--1");
}

TEST(RestDefaultUi, CoversTheCallersViewWhileTheRequestRuns)
{
    fakehttp::HttpServer server;
    ASSERT_TRUE(server.listen());
    fakehttp::FakeImRest rest(server);
    server.setDelayMs(fakehttp::FakeImRest::kPath, 100);
    QWidget view;
    HttpService service(server.baseUrl() + fakehttp::FakeImRest::kPath);
    int calls = 0;
    service.sendObjToServer(
        1008, 3, 9, QStringLiteral("me@example.org"), [&](bool, const QString&, RestOutcome) { ++calls; }, &view);
    ASSERT_TRUE(testsupport::runUntil([&] { return ProgressHUD::HUDForView(&view) != nullptr; }));
    ASSERT_TRUE(testsupport::runUntil([&] { return calls > 0; }));
    testsupport::drainEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ProgressHUD::HUDForView(&view), nullptr);
}

// Replies read without the document parser (a flat object of scalars) read as
// the document reads them, and every other body is left to it: the same
// envelope, or none, for each.
TEST(RestEnvelopeReading, EveryBodyReadsAsTheDocumentReadsIt)
{
    const QByteArray longList = QJsonDocument(QJsonArray { QJsonObject { { "m", "a \"quoted\" \\ line\n" } },
                                                  QJsonObject { { "m", QString::fromUtf8("é 😀 \t") } } })
                                    .toJson(QJsonDocument::Compact);
    const QByteArray listEnvelope = QJsonDocument(
        QJsonObject { { "success", true }, { "returnValue", QString::fromUtf8(longList) }, { "code", 0 } })
                                        .toJson(QJsonDocument::Compact);
    const QByteArray bodies[] = {
        listEnvelope,
        R"({"success":true,"returnValue":"plain","code":0})",
        " \r\n\t{ \"success\" : false , \"returnValue\" : \"x\" , \"code\" : 1 } \n",
        R"({"success":true,"returnValue":"\"\\\/\b\f\n\r\t\u00e9\u4e2d\ud83d\ude00\u0000"})",
        "{\"success\":true,\"returnValue\":\"\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80\"}",
        R"({"success":true,"returnValue":12.5,"code":"7"})",
        R"({"success":true,"returnValue":-3,"code":1e0})",
        R"({"success":true,"returnValue":true})",
        R"({"success":true,"returnValue":null})",
        R"({"success":true,"returnValue":"null"})",
        R"({})",
        R"({"success":true,"returnValue":{"a":[1,2]}})",
        R"({"success":true,"returnValue":["a",1,{"b":2}]})",
        R"({"success":true,"success":false})",
        R"({"success":true,"returnValue":"\ud83d"})",
        R"({"success":true,"returnValue":"\ude00"})",
        R"({"success":true,"returnValue":"\x"})",
        R"({"success":true,"returnValue":"\u12"})",
        R"({"success":true,"returnValue":"\u-123"})",
        R"({"success":true,"returnValue":"\u+123"})",
        R"({"success":true,"returnValue":"\uD83D\u0041"})",
        "{\"success\":true,\"returnValue\":\"a\tb\"}",
        "{\"success\":true,\"returnValue\":\"\xc3\x28\"}",
        "{\"success\":true,\"returnValue\":\"\xed\xa0\x80\"}",
        R"({"success":true,"returnValue":01})",
        R"({"success":true,"returnValue":1.})",
        R"({"success":true,"returnValue":"open)",
        R"({"success":true,)",
        R"({"success":true} trailing)",
        R"({"success":tru})",
        R"({"success" true})",
        "\xef\xbb\xbf{\"success\":true}",
        R"([1,2])",
        "",
    };
    for (const QByteArray& body : bodies) {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        const std::optional<DataFromServer> expected
            = doc.isObject() ? std::optional(DataFromServer::fromJson(doc.object())) : std::nullopt;
        const std::optional<DataFromServer> read = DataFromServer::fromBody(body);
        ASSERT_EQ(read.has_value(), expected.has_value()) << body.toStdString();
        if (!read)
            continue;
        EXPECT_EQ(read->success(), expected->success()) << body.toStdString();
        EXPECT_EQ(read->returnValue(), expected->returnValue()) << body.toStdString();
        EXPECT_EQ(read->returnValue().isNull(), expected->returnValue().isNull()) << body.toStdString();
        EXPECT_EQ(read->code(), expected->code()) << body.toStdString();
    }
}
