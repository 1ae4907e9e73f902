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
#include <pthread.h>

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

// The servers on their own thread, the friend on another. Everything they
// hold is made, used and dropped there; run() and runPeer() hand work over
// and wait for it.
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
                if (p.value(QStringLiteral("type")).toInt() != 4)
                    return;
                const QString from = p.value(QStringLiteral("from")).toString();
                if (from == kClientUser)
                    acksFromClient.fetch_add(1);
                // Wakes a main thread sleeping until the count moves, or
                // until the friend has what the client sent: the friend
                // counts a text before it acknowledges it, and the server's
                // own acknowledgement may reach the client first.
                if (from == kClientUser || from == kClientFriend)
                    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { }, Qt::QueuedConnection);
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
            relay = std::make_unique<QTcpServer>();
            relay->listen(QHostAddress::LocalHost, 0);
            QObject::connect(relay.get(), &QTcpServer::newConnection, relay.get(), [this] { acceptRelayed(); });
            imPort = server->port();
            restBase = http->baseUrl();
            relayPort = relay->serverPort();
        });
        // The friend on a thread of its own: its acknowledgements, and the
        // server's of the client's sends, keep up with a burst of tens of
        // thousands of texts, which a thread shared by both fell behind.
        peerThread_.start();
        peerContext_.moveToThread(&peerThread_);
        runPeer([this] {
            peer = std::make_unique<PeerClient>();
            peer->setKeepMessages(false);
            peerThreadId_ = pthread_self();
        });
        run([this] { serverThreadId_ = pthread_self(); });
    }
    // The processor time so far of the far side's two threads.
    double cpuSeconds() const { return threadCpuSeconds(serverThreadId_) + threadCpuSeconds(peerThreadId_); }
    ~FarSide()
    {
        runPeer([this] {
            peerContext_.moveToThread(QCoreApplication::instance()->thread());
            peer.reset();
        });
        peerThread_.quit();
        peerThread_.wait();
        run([this] {
            context_.moveToThread(QCoreApplication::instance()->thread());
            relayB.reset();
            relayA.reset();
            relay.reset();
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
    // The same on the friend's thread.
    void runPeer(const std::function<void()>& work)
    {
        QMetaObject::invokeMethod(&peerContext_, work, Qt::BlockingQueuedConnection);
    }
    void runPeerLater(std::function<void()> work) { QMetaObject::invokeMethod(&peerContext_, std::move(work)); }
    bool logInFriend()
    {
        runPeer([this] { peer->login(imPort, kClientFriend, tokenOf(kClientFriend)); });
        bool in = false;
        wait([&] {
            runPeer([&] { in = peer->isLoggedIn(); });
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
    pthread_t serverThreadId_ {};
    pthread_t peerThreadId_ {};
    QThread thread_;
    QObject context_;
    QThread peerThread_;
    QObject peerContext_;
};

} // namespace imbench
