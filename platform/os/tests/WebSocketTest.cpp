#include "os/WebSocket.h"

#include "harness/TestSupport.h"
#include "os/Paths.h"

#include <QLibrary>
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// The life-cycle signals of a socket, in the order they came.
struct Heard {
    explicit Heard(WebSocket& socket)
    {
        QObject::connect(&socket, &WebSocket::connected, &context, [this] { names << QStringLiteral("connected"); });
        QObject::connect(
            &socket, &WebSocket::disconnected, &context, [this] { names << QStringLiteral("disconnected"); });
        QObject::connect(&socket, &WebSocket::errorOccurred, &context,
            [this](WebSocket::Error error) { names << QStringLiteral("error %1").arg(int(error)); });
    }
    // "connected, disconnected", for readable failures.
    std::string said() const { return names.join(QStringLiteral(", ")).toStdString(); }
    QStringList names;
    // Ends the connections with this record.
    QObject context;
};

std::string closedThenFailed(WebSocket::Error error)
{
    return QStringLiteral("disconnected, error %1").arg(int(error)).toStdString();
}

// A loopback port nobody listens on.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

QUrl loopback(quint16 port)
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port));
}

} // namespace

// Each case runs in a process of its own (as ctest runs them); in one process
// with the others the backend may have been opened already.
TEST(WebSocket, OpensTheBackendAtTheFirstSocketAndTalksBothWays)
{
    if (testsupport::isMapped("libtolvana_websocket_backend"))
        GTEST_SKIP() << "another case of this process opened the backend";
    ASSERT_FALSE(testsupport::isMapped("libQt6WebSockets")) << "the test links no Qt WebSockets of its own";

    WebSocket socket;
    EXPECT_TRUE(testsupport::isMapped("libtolvana_websocket_backend"));
    EXPECT_TRUE(testsupport::isMapped("libQt6WebSockets"));

    // The echo server needs Qt WebSockets, which is loaded now.
    QLibrary echo(Paths::bundle() + QStringLiteral("/libtolvana_websocket_echo.so"));
    using Start = quint16 (*)();
    const auto start = reinterpret_cast<Start>(echo.resolve("tolvana_websocket_echo_start"));
    ASSERT_NE(start, nullptr) << echo.errorString().toStdString();
    const quint16 port = start();
    ASSERT_NE(port, 0);

    Heard heard(socket);
    QSignalSpy texts(&socket, &WebSocket::textMessageReceived);
    QSignalSpy binaries(&socket, &WebSocket::binaryMessageReceived);
    QSignalSpy pongs(&socket, &WebSocket::pong);
    net::Request request(loopback(port));
    request.setRawHeader("Authorization", "Bearer token");
    socket.open(request);
    ASSERT_TRUE(testsupport::runUntil([&] { return !heard.names.isEmpty(); }, 10000));
    ASSERT_EQ(heard.said(), "connected") << socket.errorString().toStdString();
    EXPECT_EQ(socket.state(), WebSocket::State::Connected);

    const QString text = QStringLiteral("{\"type\":\"gift\",\"name\":\"玫瑰\"}");
    const QByteArray bytes = QByteArray("\x00\x01\xfe\xff room", 9);
    EXPECT_GT(socket.sendTextMessage(text), 0);
    EXPECT_GT(socket.sendBinaryMessage(bytes), 0);
    socket.ping("are you there");
    ASSERT_TRUE(testsupport::runUntil([&] { return !texts.isEmpty() && !binaries.isEmpty() && !pongs.isEmpty(); }));
    EXPECT_EQ(texts.first().at(0).toString(), text);
    EXPECT_EQ(binaries.first().at(0).toByteArray(), bytes);
    EXPECT_EQ(pongs.first().at(1).toByteArray(), QByteArray("are you there"));
    EXPECT_TRUE(binaries.size() == 1 && texts.size() == 1) << "text stays text and bytes stay bytes";

    // The server ends the connection.
    socket.sendTextMessage(QStringLiteral("bye"));
    ASSERT_TRUE(testsupport::runUntil([&] { return heard.names.size() > 1; }));
    EXPECT_EQ(heard.said(), "connected, disconnected");
    EXPECT_EQ(socket.state(), WebSocket::State::Unconnected);
    EXPECT_EQ(socket.sendTextMessage(text), 0) << "nothing is sent on a closed socket";

    // A refused connection: disconnected, then the error with its text.
    WebSocket refused;
    Heard failed(refused);
    refused.open(loopback(closedPort()));
    ASSERT_TRUE(testsupport::runUntil([&] { return failed.names.size() == 2; }, 10000));
    EXPECT_EQ(failed.said(), closedThenFailed(WebSocket::Error::ConnectionRefusedError));
    EXPECT_FALSE(refused.errorString().isEmpty());
}

TEST(WebSocket, WithoutTheBackendOpeningFailsAfterwardsAndSaysWhyOnce)
{
    if (testsupport::isMapped("libtolvana_websocket_backend"))
        GTEST_SKIP() << "another case of this process opened the backend";
    const testsupport::EmptyBundle emptyBundle;
    testsupport::LogCapture log;

    for (int round = 0; round < 2; ++round) {
        WebSocket socket;
        Heard heard(socket);
        socket.open(loopback(closedPort()));
        EXPECT_TRUE(heard.names.isEmpty()) << "reported afterwards, as a refused connection is";
        ASSERT_TRUE(testsupport::runUntil([&] { return heard.names.size() == 2; }));
        EXPECT_EQ(heard.said(), closedThenFailed(WebSocket::Error::UnsupportedSocketOperationError));
        EXPECT_TRUE(socket.errorString().startsWith(QLatin1String("WebSocket support is not available: ")))
            << socket.errorString().toStdString();
        EXPECT_EQ(socket.state(), WebSocket::State::Unconnected);
        EXPECT_EQ(socket.sendTextMessage(QStringLiteral("lost")), 0);
        socket.ping();
        socket.close();
    }

    EXPECT_EQ(log.lines().filter(QStringLiteral("[WebSocket] no WebSocket backend")).size(), 1) << "said once";
    EXPECT_FALSE(testsupport::isMapped("libQt6WebSockets"));
}
