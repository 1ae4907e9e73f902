#include "LocalDataSender.h"

#include "ClientCoreSDK.h"
#include "KeepAliveDaemon.h"
#include "LocalSocketProvider.h"
#include "ProtocalFactory.h"
#include "QoS4SendDaemon.h"
#include "TCPFrameCodec.h"
#include "TCPUtils.h"
#include "ToolKits.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

namespace {
bool onMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void logNotConnected(const QByteArray& bytes)
{
    Log::warn(QStringLiteral("【IMCORE-TCP】scocket未连接，无法发送，本条将被忽略（data=%1）!")
            .arg(ToolKits::bodyForLog(bytes)));
}
}

LocalDataSender& LocalDataSender::sharedInstance()
{
    static LocalDataSender* sender = new LocalDataSender;
    return *sender;
}

int LocalDataSender::checkBeforeSend() const
{
    return ClientCoreSDK::sharedInstance().isInitialed() ? SendCode::OK : SendCode::CORE_NOT_STARTED;
}

int LocalDataSender::sendImpl_(const QByteArray& bytes)
{
    const int code = checkBeforeSend();
    if (code != SendCode::OK)
        return code;
    // The server ends the link on a frame over its limit, so such a packet
    // would only cost reconnects before it is reported lost: refuse it here.
    const qint32 limit = TCPFrameCodec::getTCP_FRAME_MAX_BODY_LENGTH();
    if (bytes.size() > limit) {
        Log::warn(QStringLiteral("【IMCORE-TCP】数据包过大（%1字节，上限%2字节），本条将不会发送！")
                .arg(bytes.size())
                .arg(limit));
        return SendCode::PACKET_TOO_LARGE;
    }
    LocalSocketProvider& provider = LocalSocketProvider::sharedInstance();
    if (!onMainThread()) {
        // The socket lives on the main thread: hand the write over. A frame whose
        // link went down meanwhile is dropped there; the QoS daemon resends it.
        if (!provider.isConnectedFromAnyThread()) {
            DispatchQueue::main().async([] { LocalSocketProvider::sharedInstance().getLocalSocket(); });
            logNotConnected(bytes);
            return SendCode::NOT_CONNECTED;
        }
        DispatchQueue::main().async([bytes] {
            LocalSocketProvider& p = LocalSocketProvider::sharedInstance();
            if (p.isLocalSocketReady())
                TCPUtils::send(p.getLocalSocket(), bytes);
        });
        return SendCode::OK;
    }
    net::TcpSocket* socket = provider.getLocalSocket();
    if (provider.isLocalSocketReady())
        return TCPUtils::send(socket, bytes) ? SendCode::OK : SendCode::NOT_CONNECTED;
    logNotConnected(bytes);
    return SendCode::NOT_CONNECTED;
}

void LocalDataSender::putToQoS(const Protocal& p)
{
    QoS4SendDaemon& daemon = QoS4SendDaemon::sharedInstance();
    if (p.isQoS() && p.getFp() && !daemon.exist(*p.getFp()))
        daemon.put(p);
}

int LocalDataSender::sendLogin(const PLoginInfo& info)
{
    ClientCoreSDK::sharedInstance().initCore();
    const int code = checkBeforeSend();
    if (code != SendCode::OK)
        return code;
    LocalSocketProvider& provider = LocalSocketProvider::sharedInstance();
    net::TcpSocket* socket = provider.getLocalSocket();
    if (provider.isLocalSocketReady())
        return sendLoginImpl(info);
    provider.setConnectionObserver([info](bool) { LocalDataSender::sharedInstance().sendLoginImpl(info); });
    QString error;
    return provider.tryConnectToHost(&error, socket, {});
}

int LocalDataSender::sendLoginImpl(const PLoginInfo& info)
{
    const int code = sendImpl_(ProtocalFactory::createPLoginInfo(info).toBytes());
    if (code == SendCode::OK)
        ClientCoreSDK::sharedInstance().setCurrentLoginInfo(info);
    return code;
}

int LocalDataSender::sendLoginout()
{
    int code = SendCode::OK;
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    if (core.isLoginHasInit()) {
        code = sendImpl_(ProtocalFactory::createPLoginoutInfo(core.currentLoginUserId()).toBytes());
        if (code == SendCode::OK) {
            KeepAliveDaemon::sharedInstance().stop();
            core.setLoginHasInit(false);
        }
    }
    core.releaseCore();
    return code;
}

int LocalDataSender::sendKeepAlive()
{
    return sendImpl_(ProtocalFactory::createPKeepAlive(ClientCoreSDK::sharedInstance().currentLoginUserId()).toBytes());
}

int LocalDataSender::sendCommonDataWithStr(const QString& content, const QString& toUserId)
{
    return sendCommonDataWithStr(content, toUserId, -1);
}

int LocalDataSender::sendCommonDataWithStr(const QString& content, const QString& toUserId, int typeu)
{
    return sendCommonData(ProtocalFactory::createCommonData(
        content, ClientCoreSDK::sharedInstance().currentLoginUserId(), toUserId, typeu));
}

int LocalDataSender::sendCommonDataWithStr(
    const QString& content, const QString& toUserId, bool qos, const std::optional<QString>& fp, int typeu)
{
    return sendCommonData(ProtocalFactory::createCommonData(
        content, ClientCoreSDK::sharedInstance().currentLoginUserId(), toUserId, qos, fp, typeu));
}

int LocalDataSender::sendCommonData(const std::optional<Protocal>& p)
{
    QMutexLocker lock(&lock_);
    if (!p)
        return SendCode::NO_PACKET;
    // Registered before the write: the write may be handed to the main thread,
    // and the ACK can come back before this call returns. A packet that was not
    // written is dropped again, so the caller alone sees that failure.
    QoS4SendDaemon& daemon = QoS4SendDaemon::sharedInstance();
    const bool registered = p->isQoS() && p->getFp() && !daemon.exist(*p->getFp());
    if (registered)
        daemon.put(p);
    const int code = sendImpl_(p->toBytes());
    if (code != SendCode::OK && registered)
        daemon.discard(*p->getFp());
    return code;
}
