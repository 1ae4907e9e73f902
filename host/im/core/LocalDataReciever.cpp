#include "LocalDataReciever.h"

#include "AutoReLoginDaemon.h"
#include "ClientCoreSDK.h"
#include "KeepAliveDaemon.h"
#include "LocalDataSender.h"
#include "LocalSocketProvider.h"
#include "ProtocalFactory.h"
#include "QoS4ReciveDaemon.h"
#include "QoS4SendDaemon.h"
#include "os/Log.h"
#include "os/SparseTables.h"

namespace {
bool debugOn()
{
    return ClientCoreSDK::isENABLED_DEBUG();
}

void dropped(const Protocal& p, const QString& why)
{
    Log::warn(QStringLiteral("【IMCORE-TCP】收到的类型为%1的包无法解析（%2），已丢弃。").arg(p.getType()).arg(why));
}
}

LocalDataReciever& LocalDataReciever::sharedInstance()
{
    static LocalDataReciever* receiver = new LocalDataReciever;
    return *receiver;
}

void LocalDataReciever::handleProtocal(const QByteArray& body)
{
    if (body.isEmpty())
        return;
    QString error;
    const std::optional<Protocal> parsed = ProtocalFactory::parse(body, &error);
    if (!parsed) {
        Log::warn(QStringLiteral("【IMCORE-TCP】收到的数据不是合法的数据包（%1），已丢弃。").arg(error));
        return;
    }
    const Protocal& p = *parsed;
    // Data from nobody, or with nothing in it (a packet of nulls), is no
    // message to hand on.
    if (p.getType() == ProtocalType::COMMON_DATA && (!p.getDataContent() || p.getFrom() == QLatin1String("-1")))
        return dropped(p, QStringLiteral("no sender or no content"));

    // The login response is read up front: whether it is acknowledged depends on its code.
    std::optional<PLoginInfoResponse> loginResponse;
    if (p.getType() == ProtocalType::RESPONSE_LOGIN) {
        loginResponse = ProtocalFactory::parsePLoginInfoResponse(p.getDataContent().value_or(QString()), &error);
        if (!loginResponse)
            return dropped(p, error);
    }

    // Data the server wants acknowledged is acknowledged only once kept; while
    // nothing can be kept it is left for the server to send again.
    const auto dataListener = ClientCoreSDK::sharedInstance().getChatMessageEvent();
    const bool toKeep = p.isQoS() && p.getType() == ProtocalType::COMMON_DATA && dataListener;
    if (toKeep && !dataListener->canKeepMessages()) {
        Log::warn(QStringLiteral("【IMCORE-TCP】【QoS】本地无法保存消息，%1的包%2不处理也不应答，等待服务端重发。")
                .arg(p.getFrom(), p.getFp().value_or(QString())));
        return;
    }

    // A copy of a packet still being kept (also one the server sent again on a
    // new link) waits for the first: it is acknowledged once that is kept, or
    // handled anew when the server sends it after a failure.
    if (toKeep && p.getFp() && awaitingKeep_.contains(*p.getFp()))
        return;

    if (p.isQoS()) {
        QoS4ReciveDaemon& received = QoS4ReciveDaemon::sharedInstance();
        if (loginResponse && loginResponse->code != 0) {
            if (debugOn())
                Log::debug(QStringLiteral(
                    "【IMCORE-TCP】【BugFIX】这是服务端的登陆返回响应包，且服务端判定登陆失败(即code!=0)，"
                    "本次无需发送ACK应答包！"));
        } else if (p.getFp() && received.hasRecieved(*p.getFp())) {
            if (debugOn())
                Log::debug(QStringLiteral(
                    "【IMCORE-TCP】【QoS机制】%1已经存在于发送列表中，这是重复包，通知应用层收到该包罗！")
                        .arg(*p.getFp()));
            received.addRecieved(p);
            sendRecievedBack(p);
            return;
        } else {
            received.addRecieved(p);
            if (!toKeep)
                sendRecievedBack(p);
        }
    }

    switch (p.getType()) {
    case ProtocalType::COMMON_DATA:
        if (toKeep)
            onRecievedCommonDataToKeep(p);
        else
            onRecievedCommonData(p);
        break;
    case ProtocalType::RECIVED:
        onMessageRecievedACK(p);
        break;
    case ProtocalType::RESPONSE_LOGIN:
        onServerResponseLogined(p, loginResponse->code, loginResponse->firstLoginTime);
        break;
    case ProtocalType::RESPONSE_KEEPALIVE:
        onServerResponseKeepAlive();
        break;
    case ProtocalType::RESPONSE_ERROR:
        onServerResponseError(p);
        break;
    case ProtocalType::KICKOUT:
        onKickout(p);
        break;
    default:
        Log::warn(QStringLiteral("【IMCORE-TCP】收到的服务端消息类型：%1，但目前该类型客户端不支持解析和处理！")
                .arg(p.getType()));
        break;
    }
}

void LocalDataReciever::sendRecievedBack(const Protocal& p)
{
    if (!p.getFp()) {
        Log::warn(QStringLiteral("【IMCORE-TCP】【QoS】收到%1发过来需要QoS的包，但它的指纹码却为null！无法发应答包！")
                .arg(p.getFrom()));
        return;
    }
    const int code = LocalDataSender::sharedInstance().sendCommonData(
        ProtocalFactory::createRecivedBack(p.getTo(), p.getFrom(), *p.getFp(), p.isBridge()));
    if (!debugOn())
        return;
    if (code == SendCode::OK)
        Log::debug(QStringLiteral("【IMCORE-TCP】【QoS】向%1发送%2包的应答包成功！").arg(p.getFrom(), *p.getFp()));
    else
        Log::debug(QStringLiteral("【IMCORE-TCP】【QoS】向%1发送%2包的应答包失败了,错误码=%3！")
                .arg(p.getFrom(), *p.getFp())
                .arg(code));
}

void LocalDataReciever::onRecievedCommonData(const Protocal& p)
{
    if (auto listener = ClientCoreSDK::sharedInstance().getChatMessageEvent())
        listener->onRecieveMessage(
            p.getFp().value_or(QString()), p.getFrom(), p.getDataContent().value_or(QString()), p.getTypeu());
}

void LocalDataReciever::onRecievedCommonDataToKeep(const Protocal& p)
{
    const auto listener = ClientCoreSDK::sharedInstance().getChatMessageEvent();
    const QString fp = p.getFp().value_or(QString());
    if (!fp.isEmpty())
        awaitingKeep_.insert(fp);
    listener->onRecieveMessageToKeep(
        fp, p.getFrom(), p.getDataContent().value_or(QString()), p.getTypeu(), [p, fp](bool kept) {
            LocalDataReciever& self = LocalDataReciever::sharedInstance();
            self.awaitingKeep_.remove(fp);
            tables::shrinkIfSparse(self.awaitingKeep_);
            if (kept) {
                self.sendRecievedBack(p);
                return;
            }
            QoS4ReciveDaemon::sharedInstance().forget(fp);
            Log::warn(QStringLiteral("【IMCORE-TCP】【QoS】%1的包%2未能保存，不发送应答包，等待服务端重发。")
                    .arg(p.getFrom(), fp));
        });
}

void LocalDataReciever::onServerResponseKeepAlive()
{
    KeepAliveDaemon::sharedInstance().updateGetKeepAliveResponseFromServerTimstamp();
}

void LocalDataReciever::onMessageRecievedACK(const Protocal& p)
{
    if (!p.getDataContent()) {
        dropped(p, QStringLiteral("no fingerprint"));
        return;
    }
    const QString fp = *p.getDataContent();
    QoS4SendDaemon& sent = QoS4SendDaemon::sharedInstance();
    // A message reported lost and answered late is delivered after all: the
    // first answer says so; the answers to its other copies say nothing new.
    if (!sent.firstAck(fp)) {
        Log::info(
            QStringLiteral("【IMCORE-TCP】【QoS】指纹为%1的包的应答已收到过，这是重复的应答包，忽略之。").arg(fp));
        return;
    }
    if (auto listener = ClientCoreSDK::sharedInstance().getMessageQoSEvent())
        listener->messagesBeReceived(fp);
    sent.remove(fp);
}

void LocalDataReciever::onServerResponseLogined(const Protocal&, int code, qint64 firstLoginTime)
{
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    if (code == 0) {
        if (!core.isLoginHasInit())
            core.saveFirstLoginTime(firstLoginTime);
        fireConnectedToServer();
    } else {
        LocalSocketProvider::sharedInstance().closeLocalSocket();
        core.setConnectedToServer(false);
    }
    if (auto listener = core.getChatBaseEvent())
        listener->onLoginResponse(code);
}

void LocalDataReciever::onServerResponseError(const Protocal& p)
{
    QString error;
    const auto response = ProtocalFactory::parsePErrorResponse(p.getDataContent().value_or(QString()), &error);
    if (!response)
        return dropped(p, error);
    if (response->errorCode == 301) {
        ClientCoreSDK::sharedInstance().setLoginHasInit(false);
        Log::warn(QStringLiteral("【IMCORE-TCP】收到服务端的“尚未登陆”的错误消息，心跳线程将停止，请应用层重新登陆."));
        KeepAliveDaemon::sharedInstance().stop();
        AutoReLoginDaemon::sharedInstance().start(false);
    }
    if (auto listener = ClientCoreSDK::sharedInstance().getChatMessageEvent())
        listener->onErrorResponse(response->errorCode, response->errorMsg.value_or(QString()));
}

void LocalDataReciever::onKickout(const Protocal& p)
{
    QString error;
    const auto info = ProtocalFactory::parsePKickoutInfo(p.getDataContent().value_or(QString()), &error);
    if (!info)
        return dropped(p, error);
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    core.releaseCore();
    if (auto listener = core.getChatBaseEvent()) {
        listener->onKickout(*info);
        listener->onLinkClose(-1);
    }
}

void LocalDataReciever::fireConnectedToServer()
{
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    core.setLoginHasInit(true);
    AutoReLoginDaemon::sharedInstance().stop();
    KeepAliveDaemon& keepAlive = KeepAliveDaemon::sharedInstance();
    keepAlive.setNetworkConnectionLostObserver([] { LocalDataReciever::sharedInstance().fireDisconnectedToServer(); });
    keepAlive.start(false);
    QoS4SendDaemon::sharedInstance().startup(true);
    QoS4ReciveDaemon::sharedInstance().startup(true);
    core.setConnectedToServer(true);
}

void LocalDataReciever::fireDisconnectedToServer()
{
    // Packets still being kept stay so: they are acknowledged on a later link
    // once kept, and the copies the server sends meanwhile wait for them.
    ClientCoreSDK& core = ClientCoreSDK::sharedInstance();
    core.setConnectedToServer(false);
    LocalSocketProvider::sharedInstance().closeLocalSocket();
    QoS4ReciveDaemon::sharedInstance().stop();
    if (auto listener = core.getChatBaseEvent())
        listener->onLinkClose(-1);
    AutoReLoginDaemon::sharedInstance().start(false);
}
