#include "LocalSocketProvider.h"

#include "ClientCoreSDK.h"
#include "ConfigEntity.h"
#include "KeepAliveDaemon.h"
#include "LocalDataReciever.h"
#include "TCPFrameCodec.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Network.h"

#include <QCoreApplication>
#include <QElapsedTimer>

LocalSocketProvider& LocalSocketProvider::sharedInstance()
{
    static LocalSocketProvider* provider = [] {
        auto* p = new LocalSocketProvider;
        // A sender on a worker thread may be the first to ask; the socket belongs to the main thread.
        if (auto* app = QCoreApplication::instance())
            p->moveToThread(app->thread());
        return p;
    }();
    return *provider;
}

net::TcpSocket* LocalSocketProvider::resetLocalSocket()
{
    closeLocalSocket();
    auto* socket = new net::TcpSocket(this);
    attach(socket);
    localSocket_ = socket;
    return socket;
}

net::TcpSocket* LocalSocketProvider::getLocalSocket()
{
    if (isLocalSocketReady())
        return localSocket_;
    return resetLocalSocket();
}

bool LocalSocketProvider::isLocalSocketReady() const
{
    return localSocket_ && localSocket_->state() == net::TcpSocket::State::Connected && !tlsPending_;
}

int LocalSocketProvider::tryConnectToHost(QString* error, net::TcpSocket* socket, ConnectionObserver completion)
{
    const QString host = ConfigEntity::getServerIp();
    if (host.isEmpty())
        return 205;
    if (completion)
        connectionCompletionOnce_ = std::move(completion);
    if (!socket || socket != localSocket_ || socket->state() != net::TcpSocket::State::Unconnected) {
        const QString why = QStringLiteral("the socket cannot start a connection");
        if (error)
            *error = why;
        Log::error(QStringLiteral("【IMCORE-TCP】连接请求失败：%1").arg(why));
        return 202;
    }
    const quint16 port = quint16(ConfigEntity::getServerPort());
    // With TLS: default trust evaluation with the configured host name as the peer name.
    tlsPending_ = ClientCoreSDK::isSSL();
    socket->connectToHost(host, port, tlsPending_);
    return 0;
}

void LocalSocketProvider::setConnectionObserver(ConnectionObserver observer)
{
    connectionCompletionOnce_ = std::move(observer);
}

void LocalSocketProvider::closeLocalSocket()
{
    if (!localSocket_) {
        Log::info(QStringLiteral("【IMCORE-TCP】Socket处于未初化状态（可能是您还未登陆），无需关闭。"));
        return;
    }
    dropSocket();
}

void LocalSocketProvider::attach(net::TcpSocket* socket)
{
    bodyLength_ = 0;
    connect(socket, &net::TcpSocket::connected, this, [this, socket] {
        if (socket == localSocket_)
            didConnect(socket);
    });
    connect(socket, &net::TcpSocket::encrypted, this, [this, socket] {
        if (socket == localSocket_) {
            tlsPending_ = false;
            whenDidConnect(socket);
        }
    });
    connect(socket, &net::TcpSocket::readyRead, this, [this, socket] {
        // While a batch is queued, what came in waits for it: a read handled
        // at once would add a second batch to the same turn of the event loop.
        if (socket == localSocket_ && !moreQueued_)
            readFrames(socket);
    });
    connect(socket, &net::TcpSocket::stateChanged, this, [this, socket](net::TcpSocket::State state) {
        if (socket != localSocket_ || state != net::TcpSocket::State::Unconnected)
            return;
        // The peer closed, the connection failed, or TLS validation ended it.
        connected_.store(false);
        socketDidDisconnect(socket->errorString());
    });
}

void LocalSocketProvider::dropSocket()
{
    QPointer<net::TcpSocket> socket = localSocket_;
    localSocket_ = nullptr;
    connected_.store(false);
    tlsPending_ = false;
    bodyLength_ = 0;
    if (!socket)
        return;
    socket->disconnect(this);
    const bool wasOpen = socket->state() != net::TcpSocket::State::Unconnected;
    // What was written just before the close (a logout, an ACK) still leaves.
    if (socket->state() == net::TcpSocket::State::Connected)
        socket->flush();
    socket->abort();
    socket->deleteLater();
    if (wasOpen) {
        // Reported from the main queue, as the socket itself would, so that a
        // close made while logged in turns into the link-down path.
        QPointer<LocalSocketProvider> self(this);
        DispatchQueue::main().async([self] {
            if (self)
                self->socketDidDisconnect(QStringLiteral("closed locally"));
        });
    }
}

void LocalSocketProvider::didConnect(net::TcpSocket* socket)
{
    if (ClientCoreSDK::isSSL())
        return; // continues once the handshake finished (encrypted)
    whenDidConnect(socket);
}

void LocalSocketProvider::whenDidConnect(net::TcpSocket* socket)
{
    connected_.store(true);
    bodyLength_ = 0;
    if (connectionCompletionOnce_) {
        auto observer = connectionCompletionOnce_;
        observer(true);
    }
    if (socket == localSocket_)
        readFrames(socket);
}

void LocalSocketProvider::readFrames(net::TcpSocket* socket)
{
    // A body handler may replace or close the socket; each step checks it is still ours.
    if (reading_)
        return;
    reading_ = true;
    // The frames of one read are handled together: their messages are
    // stored in one transaction.
    const auto frames = [this, socket] {
        const int headerLength = TCPFrameCodec::getTCP_FRAME_FIXED_HEADER_LENGTH();
        int handled = 0;
        // Real time, not the app's clock: the budget is the main thread's own.
        QElapsedTimer turn;
        turn.start();
        while (socket == localSocket_ && isLocalSocketReady()) {
            if (handled == kFramesPerTurn || (handled > 0 && turn.elapsed() >= kTurnBudgetMs)) {
                readMoreLater();
                break;
            }
            if (bodyLength_ == 0) {
                if (socket->bytesAvailable() < headerLength)
                    break;
                const qint32 length = TCPFrameCodec::decodeBodyLength(socket->read(headerLength));
                if (!TCPFrameCodec::isValidBodyLength(length)) {
                    if (ClientCoreSDK::isENABLED_DEBUG())
                        Log::debug(
                            QStringLiteral("【IMCORE-TCP-SOCKET】【CAUTION】【原始帧-头】中实际解析出的bodyLength=%1 "
                                           "(而SDK中最大允许长度为>0 && <= %2)，它是不合法的，将断开本次scoket连接！")
                                .arg(length)
                                .arg(TCPFrameCodec::getTCP_FRAME_MAX_BODY_LENGTH()));
                    dropSocket();
                    break;
                }
                bodyLength_ = length;
            }
            if (socket->bytesAvailable() < bodyLength_)
                break;
            const QByteArray body = socket->read(bodyLength_);
            bodyLength_ = 0;
            ++handled;
            LocalDataReciever::sharedInstance().handleProtocal(body);
        }
    };
    if (const auto listener = ClientCoreSDK::sharedInstance().getChatMessageEvent())
        listener->keepTogether(frames);
    else
        frames();
    reading_ = false;
}

void LocalSocketProvider::readMoreLater()
{
    // The socket signals nothing more for what it already holds; one queued
    // call at a time picks the rest up, from whichever socket is current then.
    if (moreQueued_)
        return;
    moreQueued_ = true;
    QPointer<LocalSocketProvider> self(this);
    DispatchQueue::main().async([self] {
        if (!self)
            return;
        self->moreQueued_ = false;
        if (net::TcpSocket* socket = self->localSocket_)
            self->readFrames(socket);
    });
}

void LocalSocketProvider::socketDidDisconnect(const QString& error)
{
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    if (ClientCoreSDK::isENABLED_DEBUG())
        Log::debug(QStringLiteral("【IMCORE-TCP】socket断开了, connectedToServer=%1, error=%2")
                .arg(core.isConnectedToServer())
                .arg(error));
    if (core.isConnectedToServer())
        KeepAliveDaemon::sharedInstance().notifyConnectionLost();
}
