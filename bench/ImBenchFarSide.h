#pragma once
// The far side of the messaging benchmarks: the loopback IM server, the REST
// endpoint, the friend and a bare relay, on a thread of their own, so that
// the main thread and the figures belong to this process's IM client (a real
// server and friend are on other machines). Built into the programs that
// include it.
#include "ImBenchClient.h"
#include "httpfake/FakeImRest.h"
#include "httpfake/HttpServer.h"
#include "imserver/FakeImServer.h"
#include "imserver/PeerClient.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <functional>
#include <memory>

namespace imbench {

// Frames of a 4-byte big-endian length and a body, read off a buffer from an
// offset; the buffer is cut once.
inline QList<QByteArray> takeFrames(QByteArray& buffer)
{
    QList<QByteArray> frames;
    qsizetype at = 0;
    while (buffer.size() - at >= 4) {
        const qint32 length = qFromBigEndian<qint32>(buffer.constData() + at);
        if (buffer.size() - at < 4 + length)
            break;
        frames << buffer.mid(at + 4, length);
        at += 4 + length;
    }
    buffer.remove(0, at);
    return frames;
}

// The servers and the friend, on their own thread. Everything they hold is
// made, used and dropped there; run() hands work over and waits for it.
class FarSide {
public:
    FarSide()
    {
        thread_.start();
        context_.moveToThread(&thread_);
        run([this] {
            server = std::make_unique<FakeImServer>();
            server->listen(0);
            server->setKeepReceived(false);
            QObject::connect(server.get(), &FakeImServer::packetReceived, server.get(), [this](const QJsonObject& p) {
                if (p.value(QStringLiteral("type")).toInt() == 4
                    && p.value(QStringLiteral("from")).toString() == kClientUser)
                    acksFromClient.fetch_add(1);
            });
            http = std::make_unique<fakehttp::HttpServer>();
            http->listen();
            rest = std::make_unique<fakehttp::FakeImRest>(*http);
            for (const QString& uid : { kClientUser, kClientFriend }) {
                rest->addUser(QJsonObject { { "user_uid", uid }, { "nickname", uid } }, tokenOf(uid));
                server->setToken(uid, tokenOf(uid));
            }
            rest->addFriends(kClientUser, kClientFriend);
            http->route("POST", QStringLiteral("/bare-offline"),
                [this](const fakehttp::Request&) { return fakehttp::Response::json(bareOfflineReply); });
            peer = std::make_unique<PeerClient>();
            peer->setKeepMessages(false);
            relay = std::make_unique<QTcpServer>();
            relay->listen(QHostAddress::LocalHost, 0);
            QObject::connect(relay.get(), &QTcpServer::newConnection, relay.get(), [this] { acceptRelayed(); });
            imPort = server->port();
            restBase = http->baseUrl();
            relayPort = relay->serverPort();
        });
    }
    ~FarSide()
    {
        run([this] {
            context_.moveToThread(QCoreApplication::instance()->thread());
            relayB.reset();
            relayA.reset();
            relay.reset();
            peer.reset();
            rest.reset();
            http.reset();
            server.reset();
        });
        thread_.quit();
        thread_.wait();
    }
    void run(const std::function<void()>& work)
    {
        QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
    }
    void runLater(std::function<void()> work) { QMetaObject::invokeMethod(&context_, std::move(work)); }
    bool logInFriend()
    {
        run([this] { peer->login(imPort, kClientFriend, tokenOf(kClientFriend)); });
        bool in = false;
        wait([&] {
            run([&] { in = peer->isLoggedIn(); });
            return in;
        });
        return in;
    }

    // The bare relay: its first connection is A (the sender), its second B.
    // What A sends goes on to B and is acknowledged to A; acknowledgements
    // from A are counted.
    void acceptRelayed()
    {
        while (QTcpSocket* s = relay->nextPendingConnection()) {
            s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            if (!relayA) {
                relayA.reset(s);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this] {
                    aBuffer += relayA->readAll();
                    for (const QByteArray& frame : takeFrames(aBuffer)) {
                        const QJsonObject p = QJsonDocument::fromJson(frame).object();
                        if (p.value(QStringLiteral("type")).toInt() == 4) {
                            bareAcks.fetch_add(1);
                            continue;
                        }
                        relayB->write(FakeImServer::frame(frame));
                        relayA->write(FakeImServer::frame(
                            QJsonDocument(FakeImServer::packet(4, p.value(QStringLiteral("fp")).toString(),
                                              kClientFriend, kClientUser, false, std::nullopt))
                                .toJson(QJsonDocument::Compact)));
                    }
                });
            } else {
                relayB.reset(s);
            }
        }
    }

    std::unique_ptr<FakeImServer> server;
    std::unique_ptr<fakehttp::HttpServer> http;
    std::unique_ptr<fakehttp::FakeImRest> rest;
    std::unique_ptr<PeerClient> peer;
    std::unique_ptr<QTcpServer> relay;
    std::unique_ptr<QTcpSocket> relayA;
    std::unique_ptr<QTcpSocket> relayB;
    QByteArray aBuffer;
    QByteArray bareOfflineReply;
    quint16 imPort = 0;
    quint16 relayPort = 0;
    QString restBase;
    std::atomic<int> acksFromClient { 0 };
    std::atomic<int> bareAcks { 0 };

private:
    QThread thread_;
    QObject context_;
};

} // namespace imbench
