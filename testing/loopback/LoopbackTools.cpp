#include "LoopbackTools.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

namespace loopback {

namespace {

QByteArray unchunked(const QByteArray& chunks)
{
    QByteArray body;
    qsizetype at = 0;
    while (at < chunks.size()) {
        const qsizetype eol = chunks.indexOf("\r\n", at);
        if (eol < 0)
            break;
        bool ok = false;
        const qsizetype size = chunks.mid(at, eol - at).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || size == 0)
            break;
        body += chunks.mid(eol + 2, size);
        at = eol + 2 + size + 2;
    }
    return body;
}

} // namespace

quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

std::optional<QByteArray> post(const QUrl& url, const QByteArray& body, int timeoutMs, QString* why)
{
    auto fail = [&](const QString& text) -> std::optional<QByteArray> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port(80)));
    if (!socket.waitForConnected(timeoutMs))
        return fail(QStringLiteral("cannot reach ") + url.toString());
    const QByteArray path = url.path(QUrl::FullyEncoded).isEmpty() ? "/" : url.path(QUrl::FullyEncoded).toUtf8();
    socket.write("POST " + path + " HTTP/1.1\r\nHost: " + url.authority().toUtf8()
        + "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    const QDeadlineTimer deadline(timeoutMs);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()
        && socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.readAll();
    answer += socket.readAll();
    const qsizetype split = answer.indexOf("\r\n\r\n");
    if (split < 0)
        return fail(QStringLiteral("no answer from ") + url.toString());
    const QByteArray content = answer.mid(split + 4);
    return answer.left(split).toLower().contains("transfer-encoding: chunked") ? unchunked(content) : content;
}

void stop(QProcess& process, int waitMs)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(waitMs)) {
        process.kill();
        process.waitForFinished(waitMs);
    }
}

} // namespace loopback
