// The node HTTP client: what its traces show and hide, the channel header on
// every request, and the node transport's time-out and error answers.
#include "EvmTestNode.h"
#include "httpfake/HttpServer.h"
#include "wallet/data/remote/rpc/EvmHttpService.h"
#include "wallet/data/remote/rpc/HttpMasking.h"
#include "wallet/data/remote/rpc/JsonRpcClient.h"
#include "wallet/data/remote/rpc/LoggableHttpClient.h"

#include <gtest/gtest.h>

using evmtest::await;
using evmtest::failureOf;

TEST(HttpMasking, BodiesShowNoSecretValues)
{
    struct Case {
        const char* body;
        const char* shown;
    };
    const Case cases[] = {
        { R"({"privateKey": "0xabc123", "to": "0xdef"})", R"({"privateKey": "***", "to": "0xdef"})" },
        { R"({"accessToken":"t-1","amount":"5"})", R"({"accessToken":"***","amount":"5"})" },
        { R"({"SIGNATURE" : "sig", "nonce": 7, "share": 12})", R"({"SIGNATURE" : "***", "nonce": 7, "share": 12})" },
        { "token=abc&amount=10 private_key=k1", "token=***&amount=10 private_key=***" },
        { "authToken=xyz&challenge=c&to=0x1", "authToken=***&challenge=***&to=0x1" },
        { "plain text without secrets", "plain text without secrets" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpMasking::maskBody(QString::fromUtf8(c.body)), QString::fromUtf8(c.shown)) << c.body;
}

TEST(HttpMasking, CredentialHeadersAndNodeUrls)
{
    const HttpHeaders masked = HttpMasking::maskHeaders({ { "X-API-KEY", "k" }, { "authorization", "Bearer b" },
        { "X-Auth-Token", "t" }, { "Content-Type", "application/json" } });
    ASSERT_EQ(masked.size(), 4);
    EXPECT_EQ(masked.at(0).second, "***");
    EXPECT_EQ(masked.at(1).second, "***");
    EXPECT_EQ(masked.at(2).second, "***");
    EXPECT_EQ(masked.at(3).second, "application/json");

    EXPECT_EQ(HttpMasking::maskUrl(QUrl(QStringLiteral("https://node.example/v3/secretkey"))),
        QStringLiteral("https://node.example/***"));
    EXPECT_EQ(HttpMasking::maskUrl(QUrl(QStringLiteral("https://node.example/?apikey=1"))),
        QStringLiteral("https://node.example/***"));
    EXPECT_EQ(
        HttpMasking::maskUrl(QUrl(QStringLiteral("http://127.0.0.1:8545/"))), QStringLiteral("http://127.0.0.1:8545"));
}

TEST(LoggableHttpClient, AddsTheChannelToEveryRequestAndTracesMasked)
{
    fakehttp::HttpServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/rpc"),
        [](const fakehttp::Request&) { return fakehttp::Response::json(R"({"token":"answer-secret","ok":true})"); });
    LoggableHttpClient client;
    QStringList traces;
    client.setTraceSink([&](const QString& t) { traces.append(t); });

    // One request without any header, one with a credential header.
    const HttpResponse bare = await(client.post(QUrl(server.baseUrl() + QStringLiteral("/rpc")), {}, {}));
    const HttpResponse withKey = await(client.post(
        QUrl(server.baseUrl() + QStringLiteral("/rpc")), { { "Api-Key", "k-1" } }, R"({"privateKey":"p","to":"0x1"})"));
    EXPECT_EQ(bare.statusCode, 200);
    EXPECT_EQ(withKey.body, R"({"token":"answer-secret","ok":true})"); // the caller gets the real body

    ASSERT_EQ(server.requests().size(), 2);
    for (const fakehttp::Request& r : server.requests())
        EXPECT_EQ(r.header("__channel"), "1001");
    EXPECT_EQ(server.requests().at(1).header("api-key"), "k-1");

    ASSERT_EQ(traces.size(), 4);
    EXPECT_EQ(traces.at(0), QStringLiteral("POST %1/*** -->\nheader: {}").arg(server.baseUrl()));
    EXPECT_EQ(traces.at(2),
        QStringLiteral("POST %1/*** -->\nheader: {Api-Key: ***}\nbody: {\"privateKey\":\"***\",\"to\":\"0x1\"}")
            .arg(server.baseUrl()));
    EXPECT_TRUE(traces.at(3).startsWith(QStringLiteral("POST %1/*** <--\nheader: {").arg(server.baseUrl())));
    EXPECT_TRUE(traces.at(3).endsWith(QStringLiteral("\nbody: {\"token\":\"***\",\"ok\":true}")))
        << traces.at(3).toStdString();
    for (const QString& t : traces)
        EXPECT_FALSE(t.contains(QLatin1String("__channel")));
}

TEST(EvmHttpService, NodeFailuresBecomeErrors)
{
    fakehttp::HttpServer server;
    ASSERT_TRUE(server.listen());
    QByteArray answer;
    int status = 200;
    server.route("POST", QStringLiteral("/key123"),
        [&](const fakehttp::Request&) { return fakehttp::Response::json(answer, status); });
    JsonRpcClient rpc(std::make_shared<EvmHttpService>(
        server.baseUrl() + QStringLiteral("/key123"), std::make_shared<LoggableHttpClient>()));

    struct Case {
        int status;
        QByteArray body;
        QString error; // empty: the call succeeds
    };
    const Case cases[] = {
        { 200, R"({"jsonrpc":"2.0","id":0,"result":"0x10"})", {} },
        { 200, R"({"jsonrpc":"2.0","id":1,"error":{"code":3,"message":"execution reverted"}})",
            QStringLiteral("execution reverted") },
        { 503, R"({"error":{"message":"over capacity"}})", QStringLiteral("answered HTTP 503: over capacity") },
        { 200, "not json", QStringLiteral("not JSON") },
        // The reply is the answer with the request's own id (this call's is 4, then 5, ...).
        { 200, R"({"jsonrpc":"2.0","id":99,"result":"0x10"})",
            QStringLiteral("Node answer to eth_blockNumber is not the reply to its request") },
        { 200, R"({"jsonrpc":"2.0","id":"5","result":"0x10"})", QStringLiteral("is not the reply to its request") },
        { 200, R"({"jsonrpc":"2.0","result":"0x10"})", QStringLiteral("is not the reply to its request") },
        { 200, R"({"jsonrpc":"2.0","id":70,"error":{"code":3,"message":"execution reverted"}})",
            QStringLiteral("is not the reply to its request") },
        { 200, R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})",
            QStringLiteral("Parse error") },
        { 200, R"({"jsonrpc":"2.0","id":9,"result":"0x10"})", {} },
    };
    for (const Case& c : cases) {
        status = c.status;
        answer = c.body;
        const QString error = failureOf(rpc.call(QStringLiteral("eth_blockNumber")));
        if (c.error.isEmpty())
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1String("key123"))) << "the node URL's path is not shown";
    }
    // Request ids count up from 0.
    EXPECT_TRUE(server.requests().at(0).body.contains("\"id\":0"));
    EXPECT_TRUE(server.requests().at(3).body.contains("\"id\":3"));
}

TEST(EvmHttpService, ANodeThatNeverAnswersTimesOutAfterThreeSeconds)
{
    testsupport::VirtualTime time;
    fakehttp::HttpServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", QStringLiteral("/"), [](const fakehttp::Request&) { return fakehttp::Response::json("{}"); });
    server.setFailure(QString(), fakehttp::Failure::Stall);
    EvmHttpService transport(server.baseUrl() + QStringLiteral("/"), std::make_shared<LoggableHttpClient>());

    QString error;
    bool done = false;
    [](EvmHttpService* t, QString* error, bool* done) -> QCoro::Task<void> {
        try {
            co_await t->doRequest(R"({"jsonrpc":"2.0","id":0,"method":"eth_blockNumber","params":[]})");
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
        }
        *done = true;
    }(&transport, &error, &done);
    ASSERT_TRUE(testsupport::runUntil([&] { return server.requestCount() == 1; }));
    time.advance(2999);
    testsupport::drainEvents();
    EXPECT_FALSE(done);
    time.advance(1);
    ASSERT_TRUE(testsupport::runUntil([&] { return done; }));
    EXPECT_TRUE(error.contains(QLatin1String("timed out after 3000 ms"))) << error.toStdString();
}
