#include "PeerClient.h"

#include "FakeImServer.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QtEndian>

PeerClient::PeerClient(QObject* parent)
    : QObject(parent)
{
}

PeerClient::~PeerClient()
{
    disconnectFromServer();
}

void PeerClient::login(quint16 port, const QString& uid, const QString& token)
{
    uid_ = uid;
    token_ = token;
    loginCode_.reset();
    if (!socket_) {
        socket_ = new QTcpSocket(this);
        connect(socket_, &QTcpSocket::readyRead, this, &PeerClient::onReadyRead);
    }
    auto sendLogin = [this] {
        const QJsonObject info { { QStringLiteral("loginUserId"), uid_ }, { QStringLiteral("loginToken"), token_ },
            { QStringLiteral("firstLoginTime"), 0 } };
        write(FakeImServer::packet(0, QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact)), uid_,
            QStringLiteral("0"), false, std::nullopt));
    };
    if (socket_->state() == QAbstractSocket::ConnectedState) {
        sendLogin();
        return;
    }
    connect(socket_, &QTcpSocket::connected, this, sendLogin, Qt::SingleShotConnection);
    socket_->connectToHost(QHostAddress::LocalHost, port);
}

void PeerClient::disconnectFromServer()
{
    if (socket_) {
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
    }
    loginCode_.reset();
}

QString PeerClient::sendCommonData(const QString& to, const QString& content, int typeu, bool qos, const QString& fp)
{
    const QString id = fp.isEmpty() ? FakeImServer::newFingerPrint() : fp;
    write(FakeImServer::packet(2, content, uid_, to, qos, id, typeu));
    return id;
}

QList<QJsonObject> PeerClient::messagesOfTypeu(int typeu) const
{
    QList<QJsonObject> out;
    for (const QJsonObject& p : messages_) {
        if (p.value(QStringLiteral("typeu")).toInt() == typeu)
            out.append(p);
    }
    return out;
}

void PeerClient::write(const QJsonObject& p)
{
    if (socket_)
        socket_->write(FakeImServer::frame(QJsonDocument(p).toJson(QJsonDocument::Compact)));
}

void PeerClient::onReadyRead()
{
    buffer_.append(socket_->readAll());
    // Cut once per read, so that a read of many frames costs the same per frame.
    qsizetype at = 0;
    while (buffer_.size() - at >= 4) {
        const quint32 length = qFromBigEndian<quint32>(buffer_.constData() + at);
        if (quint32(buffer_.size() - at) < 4 + length)
            break;
        const QByteArray body = buffer_.mid(at + 4, qsizetype(length));
        at += 4 + qsizetype(length);
        onPacket(QJsonDocument::fromJson(body).object());
        if (!socket_)
            return;
    }
    buffer_.remove(0, at);
    // A burst's buffer goes once it is read.
    if (buffer_.isEmpty())
        buffer_.squeeze();
}

void PeerClient::onPacket(const QJsonObject& p)
{
    const int type = p.value(QStringLiteral("type")).toInt();
    const QString fp = p.value(QStringLiteral("fp")).toString();
    if (type == 50) {
        const QJsonObject r
            = QJsonDocument::fromJson(p.value(QStringLiteral("dataContent")).toString().toUtf8()).object();
        loginCode_ = r.value(QStringLiteral("code")).toInt(-1);
    } else if (type == 4) {
        acks_.append(p.value(QStringLiteral("dataContent")).toString());
        return;
    } else if (type == 54) {
        kickouts_.append(p);
    } else if (type == 2) {
        received_.fetch_add(1);
        if (keepMessages_)
            messages_.append(p);
    }
    if (autoAck_ && p.value(QStringLiteral("QoS")).toBool() && !fp.isEmpty())
        write(FakeImServer::packet(4, fp, uid_, p.value(QStringLiteral("from")).toString(), false, std::nullopt));
}
