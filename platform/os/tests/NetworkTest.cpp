#include "os/Network.h"

#include "harness/TestSupport.h"
#include "httpfake/HttpServer.h"
#include "httpfake/MultipartForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using fakehttp::Response;

namespace {

// Waits for the reply's end; false when it did not come.
bool finish(net::Reply* reply)
{
    return testsupport::runUntil([&] { return reply->isFinished(); }, 10000);
}

struct Served {
    Served()
    {
        EXPECT_TRUE(server.listen());
        base = server.baseUrl();
    }
    QUrl url(const QString& path) const { return QUrl(base + path); }
    fakehttp::HttpServer server;
    QString base;
};

} // namespace

// Each case runs in a process of its own (as ctest runs them).
TEST(Network, OpensTheBackendAtTheFirstManagerAndCarriesRequestsAndAnswers)
{
    if (testsupport::isMapped("libtolvana_network_backend"))
        GTEST_SKIP() << "another case of this process opened the backend";
    Served s;
    s.server.route("GET", "/item", [](const fakehttp::Request& r) {
        Response answer = Response::json("{\"id\":" + r.query.queryItemValue("id").toUtf8() + "}");
        answer.headers.append({ "X-Echo", r.header("x-token") });
        answer.headers.append({ "X-Had-AppId", QByteArray(r.headers.contains("x-appid") ? "yes" : "no") });
        return answer;
    });
    s.server.route("POST", "/items", [](const fakehttp::Request& r) { return Response::text(r.body, 201); });
    s.server.route("PUT", "/items", [](const fakehttp::Request& r) { return Response::text("put " + r.body); });
    s.server.route("DELETE", "/items", [](const fakehttp::Request&) { return Response::text("gone", 410); });
    s.server.route("PATCH", "/items", [](const fakehttp::Request& r) { return Response::text(r.method + r.body); });

    net::AccessManager network;
    EXPECT_TRUE(testsupport::isMapped("libtolvana_network_backend"));
    EXPECT_TRUE(net::AccessManager::isAvailable());

    net::Request get(s.url(QStringLiteral("/item?id=7")));
    get.setRawHeader("X-Token", "t1");
    // An empty value is sent as an empty header; a null one removes it.
    get.setRawHeader("X-AppId", QByteArray(""));
    get.setRawHeader("X-Gone", "1");
    get.setRawHeader("X-Gone", QByteArray());
    EXPECT_TRUE(get.hasRawHeader("X-AppId"));
    EXPECT_FALSE(get.hasRawHeader("X-Gone"));
    std::unique_ptr<net::Reply> reply(network.get(get));
    EXPECT_EQ(reply->parent(), &network);
    EXPECT_FALSE(reply->isFinished()) << "answered afterwards";
    ASSERT_TRUE(finish(reply.get()));
    EXPECT_EQ(reply->error(), net::Reply::NoError);
    EXPECT_TRUE(reply->errorString().isEmpty());
    EXPECT_EQ(reply->httpStatus(), 200);
    EXPECT_EQ(reply->httpReasonPhrase(), QStringLiteral("OK"));
    EXPECT_EQ(reply->rawHeader("x-echo"), "t1");
    EXPECT_EQ(reply->rawHeader("x-had-appid"), "yes");
    EXPECT_EQ(reply->header(net::Header::ContentType).toString(), QStringLiteral("application/json"));
    EXPECT_EQ(reply->readAll(), "{\"id\":7}");

    // The other verbs, each with its status; a failing status is an error of its own.
    struct Case {
        QByteArray verb;
        int status;
        QByteArray body;
        bool failed;
    };
    for (const Case& c : { Case { "POST", 201, "one", false }, Case { "PUT", 200, "put two", false },
             Case { "DELETE", 410, "gone", true }, Case { "PATCH", 200, "PATCHthree", false } }) {
        net::Request request(s.url(QStringLiteral("/items")));
        request.setHeader(net::Header::ContentType, QStringLiteral("text/plain"));
        net::Reply* r = c.verb == "POST" ? network.post(request, QByteArray("one"))
            : c.verb == "PUT"            ? network.put(request, QByteArray("two"))
            : c.verb == "DELETE"         ? network.deleteResource(request)
                                         : network.sendCustomRequest(request, c.verb, "three");
        ASSERT_TRUE(finish(r)) << c.verb.constData();
        EXPECT_EQ(r->httpStatus(), c.status) << c.verb.constData();
        EXPECT_EQ(r->readAll(), c.body) << c.verb.constData();
        EXPECT_EQ(r->error() != net::Reply::NoError, c.failed) << c.verb.constData();
        if (c.failed)
            EXPECT_FALSE(r->errorString().isEmpty());
        delete r;
    }
    EXPECT_EQ(s.server.lastRequest(QStringLiteral("/items")).header("content-type"), "text/plain");
}

TEST(Network, SendsAMultipartFormWithAFileReadWhileItIsSent)
{
    Served s;
    fakehttp::Request received;
    s.server.route("POST", "/upload", [&](const fakehttp::Request& r) {
        received = r;
        return Response::json("{}");
    });
    const QString file = testsupport::home() + QStringLiteral("/photo.jpg");
    ASSERT_TRUE(testsupport::writeFile(file, QByteArray(70000, 'p')));

    net::HttpPart field;
    field.setHeader(net::Header::ContentDisposition, QStringLiteral("form-data; name=\"user_uid\""));
    field.setBody("400001");
    net::HttpPart photo;
    photo.setHeader(
        net::Header::ContentDisposition, QStringLiteral("form-data; name=\"file\"; filename=\"photo.jpg\""));
    photo.setHeader(net::Header::ContentType, QStringLiteral("image/jpeg"));
    photo.setBodyFile(file);

    net::AccessManager network;
    std::unique_ptr<net::Reply> reply(network.post(net::Request(s.url(QStringLiteral("/upload"))), { field, photo }));
    ASSERT_TRUE(finish(reply.get()));
    ASSERT_EQ(reply->error(), net::Reply::NoError) << reply->errorString().toStdString();
    const auto parts = fakehttp::MultipartForm::parse(received.header("content-type"), received.body);
    ASSERT_TRUE(parts.has_value()) << received.header("content-type").constData();
    ASSERT_EQ(parts->size(), 2);
    EXPECT_EQ(parts->at(0).name, QStringLiteral("user_uid"));
    EXPECT_EQ(parts->at(0).body, "400001");
    EXPECT_EQ(parts->at(1).fileName, QStringLiteral("photo.jpg"));
    EXPECT_EQ(parts->at(1).contentType, "image/jpeg");
    EXPECT_EQ(parts->at(1).body, QByteArray(70000, 'p'));
}

TEST(Network, TimeoutsAbortsAndRedirectsEndAsTheCallerAsked)
{
    Served s;
    s.server.route("GET", "/slow", [](const fakehttp::Request&) { return Response::json("{}"); });
    s.server.setFailure(QStringLiteral("/slow"), fakehttp::Failure::Stall);
    s.server.route("GET", "/moved", [&](const fakehttp::Request&) {
        Response r = Response::text("", 302);
        r.headers.append({ "Location", (s.base + QStringLiteral("/target")).toUtf8() });
        return r;
    });
    s.server.route("GET", "/target", [](const fakehttp::Request&) { return Response::text("here"); });

    net::AccessManager network;
    network.setTransferTimeout(300);
    std::unique_ptr<net::Reply> slow(network.get(net::Request(s.url(QStringLiteral("/slow")))));
    ASSERT_TRUE(finish(slow.get()));
    EXPECT_EQ(slow->error(), net::Reply::OperationCanceledError) << "Qt ends a timed-out transfer as cancelled";

    net::Request own(s.url(QStringLiteral("/slow")));
    own.setTransferTimeout(200);
    network.setTransferTimeout(0);
    std::unique_ptr<net::Reply> ownTimeout(network.get(own));
    ASSERT_TRUE(finish(ownTimeout.get()));
    EXPECT_NE(ownTimeout->error(), net::Reply::NoError);

    std::unique_ptr<net::Reply> aborted(network.get(net::Request(s.url(QStringLiteral("/slow")))));
    int finishedTimes = 0;
    QObject::connect(aborted.get(), &net::Reply::finished, [&] { ++finishedTimes; });
    aborted->abort();
    testsupport::drainEvents();
    EXPECT_TRUE(aborted->isFinished());
    EXPECT_EQ(aborted->error(), net::Reply::OperationCanceledError);
    EXPECT_EQ(finishedTimes, 1);
    s.server.closeStalled();

    std::unique_ptr<net::Reply> followed(network.get(net::Request(s.url(QStringLiteral("/moved")))));
    ASSERT_TRUE(finish(followed.get()));
    EXPECT_EQ(followed->readAll(), "here");
    net::Request manual(s.url(QStringLiteral("/moved")));
    manual.setRedirectPolicy(net::RedirectPolicy::Manual);
    std::unique_ptr<net::Reply> handed(network.get(manual));
    ASSERT_TRUE(finish(handed.get()));
    EXPECT_EQ(handed->httpStatus(), 302);
    EXPECT_EQ(handed->rawHeader("Location"), (s.base + QStringLiteral("/target")).toUtf8());
}

TEST(Network, SendsItsCookiesWhereTheyBelongAndSignsInOncePerRealm)
{
    Served s;
    s.server.route("GET", "/page", [](const fakehttp::Request& r) { return Response::text(r.header("cookie")); });
    int asked = 0;
    s.server.route("GET", "/private", [&](const fakehttp::Request& r) {
        if (r.header("authorization") == "Basic " + QByteArray("ada:secret").toBase64())
            return Response::text("in");
        ++asked;
        Response challenge = Response::text("", 401);
        challenge.headers.append({ QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"files\"") });
        return challenge;
    });

    net::AccessManager network;
    net::Cookie mine { "session", "s1", QStringLiteral("127.0.0.1"), QStringLiteral("/"), false, true, {} };
    net::Cookie other { "elsewhere", "x", QStringLiteral("example.org"), QStringLiteral("/"), false, false, {} };
    network.setCookies({ mine, other });
    std::unique_ptr<net::Reply> page(network.get(net::Request(s.url(QStringLiteral("/page")))));
    ASSERT_TRUE(finish(page.get()));
    EXPECT_EQ(page->readAll(), "session=s1");

    QStringList realms;
    network.setSignIn([&](const QUrl&, const QString& realm) -> std::optional<std::pair<QString, QString>> {
        realms << realm;
        return std::make_pair(QStringLiteral("ada"), QStringLiteral("secret"));
    });
    std::unique_ptr<net::Reply> in(network.get(net::Request(s.url(QStringLiteral("/private")))));
    ASSERT_TRUE(finish(in.get()));
    EXPECT_EQ(in->readAll(), "in");
    EXPECT_EQ(realms, QStringList { QStringLiteral("files") });

    // A refused answer is not given again: the reply ends with the refusal.
    net::AccessManager fresh;
    fresh.setSignIn([&](const QUrl&, const QString& realm) -> std::optional<std::pair<QString, QString>> {
        realms << realm;
        return std::make_pair(QStringLiteral("ada"), QStringLiteral("wrong"));
    });
    std::unique_ptr<net::Reply> refused(fresh.get(net::Request(s.url(QStringLiteral("/private")))));
    ASSERT_TRUE(finish(refused.get()));
    EXPECT_EQ(refused->httpStatus(), 401);
    EXPECT_EQ(realms.size(), 2) << "asked once for the fresh manager";
}

TEST(Network, ATcpSocketConnectsTalksAndReportsTheEnd)
{
    // Whether this connection loads a TLS backend can be seen only in a
    // process where no other case has loaded one (ctest runs each alone).
    const bool tlsLoadedBefore = testsupport::isMapped("tls/libq");
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket* peer = nullptr;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        peer = server.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [&] { peer->write("echo:" + peer->readAll()); });
    });

    net::TcpSocket socket;
    QStringList heard;
    QObject::connect(&socket, &net::TcpSocket::connected, [&] { heard << QStringLiteral("connected"); });
    QObject::connect(&socket, &net::TcpSocket::disconnected, [&] { heard << QStringLiteral("disconnected"); });
    QObject::connect(&socket, &net::TcpSocket::errorOccurred, [&] { heard << QStringLiteral("error"); });
    EXPECT_EQ(socket.write("early"), -1) << "nothing is written before the connection";
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.serverPort(), false);
    ASSERT_TRUE(testsupport::runUntil([&] { return socket.state() == net::TcpSocket::State::Connected; }));
    EXPECT_FALSE(socket.isEncrypted());
    if (!tlsLoadedBefore)
        EXPECT_FALSE(testsupport::isMapped("tls/libq")) << "a connection without TLS loaded a TLS backend";
    EXPECT_EQ(socket.write("hi"), 2);
    ASSERT_TRUE(testsupport::runUntil([&] { return socket.bytesAvailable() >= 7; }));
    EXPECT_EQ(socket.read(5), "echo:");
    EXPECT_EQ(socket.readAll(), "hi");

    ASSERT_TRUE(peer);
    peer->disconnectFromHost();
    ASSERT_TRUE(testsupport::runUntil([&] { return socket.state() == net::TcpSocket::State::Unconnected; }));
    testsupport::drainEvents();
    EXPECT_EQ(heard.first(), QStringLiteral("connected"));
    EXPECT_TRUE(heard.contains(QStringLiteral("disconnected"))) << heard.join(u',').toStdString();

    // A refused connection: an error, afterwards, with its reason.
    const quint16 closed = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }();
    net::TcpSocket refused;
    bool failed = false;
    QObject::connect(&refused, &net::TcpSocket::errorOccurred, [&] { failed = true; });
    refused.connectToHost(QStringLiteral("127.0.0.1"), closed, false);
    EXPECT_FALSE(failed);
    ASSERT_TRUE(testsupport::runUntil([&] { return failed; }));
    EXPECT_FALSE(refused.errorString().isEmpty());
}

TEST(Network, WithoutTheBackendEveryRequestAndConnectionFailsAfterwardsAndSaysWhyOnce)
{
    if (testsupport::isMapped("libtolvana_network_backend"))
        GTEST_SKIP() << "another case of this process opened the backend";
    const testsupport::EmptyBundle emptyBundle;
    testsupport::LogCapture log;

    EXPECT_FALSE(net::AccessManager::isAvailable());
    net::AccessManager network;
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<net::Reply> reply(network.get(net::Request(QUrl(QStringLiteral("http://127.0.0.1:9/x")))));
        EXPECT_FALSE(reply->isFinished()) << "reported afterwards, as a failed connection is";
        ASSERT_TRUE(finish(reply.get()));
        EXPECT_EQ(reply->error(), net::Reply::UnknownNetworkError);
        EXPECT_TRUE(reply->errorString().startsWith(QLatin1String("Network support is not available: ")))
            << reply->errorString().toStdString();
        EXPECT_EQ(reply->readAll(), QByteArray());
    }
    net::TcpSocket socket;
    bool failed = false;
    bool unconnected = false;
    QObject::connect(&socket, &net::TcpSocket::errorOccurred, [&] { failed = true; });
    QObject::connect(&socket, &net::TcpSocket::stateChanged,
        [&](net::TcpSocket::State state) { unconnected = failed && state == net::TcpSocket::State::Unconnected; });
    socket.connectToHost(QStringLiteral("127.0.0.1"), 9, true);
    ASSERT_TRUE(testsupport::runUntil([&] { return unconnected; })) << "an error, then unconnected";
    EXPECT_EQ(socket.state(), net::TcpSocket::State::Unconnected);
    EXPECT_EQ(socket.write("lost"), -1);

    EXPECT_EQ(log.lines().filter(QStringLiteral("[Network] no network backend")).size(), 1) << "said once";
    EXPECT_FALSE(testsupport::isMapped("libtolvana_network_backend"));
}

namespace {
// The backend's worker threads of this process (Qt names them after its manager).
int backendThreads()
{
    int count = 0;
    for (const QFileInfo& task :
        QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(task.filePath() + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QNetworkAccessM"))
            ++count;
    }
    return count;
}
} // namespace

TEST(NetworkDeathTest, NoManagerKeepsTheBackendsThreadPastTheApplication)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A manager nobody deletes (a shared client's) keeps a worker thread of the
    // backend; left running past the application, its last events find no
    // application to go through and the program crashes as it exits.
    EXPECT_EXIT(
        {
            Served s;
            s.server.route("GET", "/x", [](const fakehttp::Request&) { return Response::text("x"); });
            auto* shared = new net::AccessManager;
            net::Reply* reply = shared->get(net::Request(s.url(QStringLiteral("/x"))));
            const bool answered = finish(reply) && reply->readAll() == "x";
            const int before = backendThreads();
            QCoreApplication::instance()->~QCoreApplication();
            const int after = backendThreads();
            // Still a manager that can be asked, without its backend.
            std::unique_ptr<net::Reply> late(shared->get(net::Request(s.url(QStringLiteral("/x")))));
            _exit(answered && before > 0 && after == 0 && late ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
