// The one exported function of the tolvana_ui_driver library: the UI
// driver's local socket, over Qt Network. Each connection's lines are
// requests, answered in order with UiDriver::handle(); a wait or a picture
// holds back the lines after it until it can be answered or its time is up.
// It takes UiDriver from tolvana_ui, which is loaded before it.
#include "ui/UiDriver.h"
#include "ui/UiDriverBackend.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace {

constexpr int kWaitPollMs = 50;
constexpr int kDefaultWaitMs = 10000;
// A picture waits this long at most for the window's animations to end.
constexpr int kSettleMs = 2000;

struct Connection {
    QLocalSocket* socket = nullptr;
    QByteArray buffer;
    QList<QJsonObject> queue;
    // The wait being served, with its deadline; at most one at a time.
    QJsonObject waiting;
    QDeadlineTimer deadline;
    QTimer* poll = nullptr;
};

void reply(Connection* connection, const QJsonObject& answer)
{
    connection->socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
    connection->socket->flush();
}

void serveNext(Connection* connection)
{
    if (!connection->waiting.isEmpty()) {
        const bool picture = connection->waiting.value(QStringLiteral("op")).toString() == QLatin1String("screenshot");
        if (picture && UiDriver::settling() && !connection->deadline.hasExpired())
            return;
        QJsonObject answer = UiDriver::handle(connection->waiting);
        if (!answer.value(QStringLiteral("ok")).toBool() && !connection->deadline.hasExpired())
            return;
        connection->poll->stop();
        answer.insert(QStringLiteral("id"), connection->waiting.value(QStringLiteral("id")));
        connection->waiting = {};
        reply(connection, answer);
    }
    while (connection->waiting.isEmpty() && !connection->queue.isEmpty()) {
        const QJsonObject request = connection->queue.takeFirst();
        const QString op = request.value(QStringLiteral("op")).toString();
        if (op == QLatin1String("wait") || op == QLatin1String("screenshot")) {
            connection->waiting = request;
            connection->deadline.setRemainingTime(op == QLatin1String("wait")
                    ? request.value(QStringLiteral("timeoutMs")).toInt(kDefaultWaitMs)
                    : kSettleMs);
            connection->poll->start();
            serveNext(connection);
            return;
        }
        QJsonObject answer = UiDriver::handle(request);
        answer.insert(QStringLiteral("id"), request.value(QStringLiteral("id")));
        reply(connection, answer);
    }
}

void readFrom(Connection* connection)
{
    connection->buffer += connection->socket->readAll();
    qsizetype end;
    while ((end = connection->buffer.indexOf('\n')) >= 0) {
        const QByteArray line = connection->buffer.left(end).trimmed();
        connection->buffer.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
        connection->queue << (document.isObject() ? document.object()
                                                  : QJsonObject { { QStringLiteral("op"), QStringLiteral("invalid") },
                                                        { QStringLiteral("error"), parseError.errorString() } });
    }
    if (connection->waiting.isEmpty())
        serveNext(connection);
}

class LocalDriverBackend final : public UiDriverBackend {
public:
    int version() const override { return kVersion; }

    QObject* listen(const QString& path, QObject* owner, QString* error) override
    {
        // A socket left by an earlier run in our private folder is ours to replace.
        QLocalServer::removeServer(path);
        auto* server = new QLocalServer(owner);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!server->listen(path)) {
            *error = server->errorString();
            delete server;
            return nullptr;
        }
        QObject::connect(server, &QLocalServer::newConnection, server, [server] {
            while (QLocalSocket* socket = server->nextPendingConnection()) {
                auto* connection = new Connection;
                connection->socket = socket;
                connection->poll = new QTimer(socket);
                connection->poll->setInterval(kWaitPollMs);
                QObject::connect(connection->poll, &QTimer::timeout, socket, [connection] { serveNext(connection); });
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [connection] { readFrom(connection); });
                QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QObject::destroyed, socket, [connection] { delete connection; });
                readFrom(connection);
            }
        });
        return server;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) UiDriverBackend* tolvana_ui_driver()
{
    static LocalDriverBackend backend;
    return &backend;
}
