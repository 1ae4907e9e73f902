#include "NodeFront.h"

#include <QTcpSocket>
#include <QUrl>

namespace world {

NodeFront::NodeFront(QString nodeUrl)
    : nodeUrl_(std::move(nodeUrl))
{
    server_.setFallback([this](const fakehttp::Request& request) { return forward(request); });
    // Dapp pages read the chain from the node themselves.
    server_.allowAnyOrigin();
}

bool NodeFront::listen(quint16 port)
{
    return server_.listen(port);
}

fakehttp::Response NodeFront::forward(const fakehttp::Request& request) const
{
    const QUrl node(nodeUrl_);
    QTcpSocket socket;
    socket.connectToHost(node.host(), quint16(node.port()));
    if (!socket.waitForConnected(5000))
        return fakehttp::Response::text("the node cannot be reached", 502);
    // HTTP/1.0: the node answers in one piece and closes, with no chunks to undo.
    socket.write(request.method + ' ' + request.target + " HTTP/1.0\r\nHost: " + node.authority().toLatin1()
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(request.body.size())
        + "\r\n\r\n" + request.body);
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30000))
        answer += socket.readAll();
    answer += socket.readAll();
    const qsizetype split = answer.indexOf("\r\n\r\n");
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    bool ok = false;
    const int status = statusLine.value(1).toInt(&ok);
    if (split < 0 || !ok)
        return fakehttp::Response::text("the node gave no answer", 502);
    return fakehttp::Response::json(answer.mid(split + 4), status);
}

} // namespace world
