#include "LocalSocketProvider.h"

#include "ClientCoreSDK.h"
#include "ConfigEntity.h"
#include "KeepAliveDaemon.h"
#include "LocalDataReciever.h"
#include "TCPFrameCodec.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslSocket>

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

QAbstractSocket* LocalSocketProvider::resetLocalSocket()
{
    closeLocalSocket();
    auto* socket = new QSslSocket(this);
    attach(socket);
    localSocket_ = socket;
    return socket;
}

QAbstractSocket* LocalSocketProvider::getLocalSocket()
{
    if (isLocalSocketReady())
        return localSocket_;
    return resetLocalSocket();
}

bool LocalSocketProvider::isLocalSocketReady() const
{
    return localSocket_ && localSocket_->state() == QAbstractSocket::ConnectedState && !tlsPending_;
}

int LocalSocketProvider::tryConnectToHost(QString* error, QAbstractSocket* socket, ConnectionObserver completion)
{
    const QString host = ConfigEntity::getServerIp();
    if (host.isEmpty())
        return 205;
    if (completion)
        connectionCompletionOnce_ = std::move(completion);
    auto* ssl = qobject_cast<QSslSocket*>(socket);
    if (!ssl || ssl != localSocket_ || ssl->state() != QAbstractSocket::UnconnectedState) {
        const QString why = QStringLiteral("the socket cannot start a connection");
        if (error)
            *error = why;
        Log::error(QStringLiteral("【IMCORE-TCP】连接请求失败：%1").arg(why));
        return 202;
    }
    const quint16 port = quint16(ConfigEntity::getServerPort());
    if (ClientCoreSDK::isSSL()) {
        // Default trust evaluation with the configured host name as the peer name.
        tlsPending_ = true;
        ssl->setPeerVerifyMode(QSslSocket::VerifyPeer);
        ssl->connectToHostEncrypted(host, port);
    } else {
        tlsPending_ = false;
        ssl->connectToHost(host, port);
    }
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

void LocalSocketProvider::attach(QSslSocket* socket)
{
    bodyLength_ = 0;
    connect(socket, &QSslSocket::connected, this, [this, socket] {
        if (socket == localSocket_)
            didConnect(socket);
    });
    connect(socket, &QSslSocket::encrypted, this, [this, socket] {
        if (socket == localSocket_) {
            tlsPending_ = false;
            whenDidConnect(socket);
        }
    });
    connect(socket, &QSslSocket::readyRead, this, [this, socket] {
        if (socket == localSocket_)
            readFrames(socket);
    });
    connect(socket, &QSslSocket::stateChanged, this, [this, socket](QAbstractSocket::SocketState state) {
        if (socket != localSocket_ || state != QAbstractSocket::UnconnectedState)
            return;
        // The peer closed, the connection failed, or TLS validation ended it.
        connected_.store(false);
        socketDidDisconnect(socket->errorString());
    });
}

void LocalSocketProvider::dropSocket()
{
    QPointer<QSslSocket> socket = localSocket_;
    localSocket_ = nullptr;
    connected_.store(false);
    tlsPending_ = false;
    bodyLength_ = 0;
    if (!socket)
        return;
    socket->disconnect(this);
    const bool wasOpen = socket->state() != QAbstractSocket::UnconnectedState;
    // What was written just before the close (a logout, an ACK) still leaves.
    if (socket->state() == QAbstractSocket::ConnectedState)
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

void LocalSocketProvider::didConnect(QSslSocket* socket)
{
    if (ClientCoreSDK::isSSL())
        return; // continues once the handshake finished (encrypted)
    whenDidConnect(socket);
}

void LocalSocketProvider::whenDidConnect(QSslSocket* socket)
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

void LocalSocketProvider::readFrames(QSslSocket* socket)
{
    // A body handler may replace or close the socket; each step checks it is still ours.
    if (reading_)
        return;
    reading_ = true;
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
        if (QSslSocket* socket = self->localSocket_)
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
