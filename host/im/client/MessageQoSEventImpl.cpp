#include "im/client/MessageQoSEventImpl.h"

#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/MessageQoSHelper.h"
#include "im/client/MessageRevokingManager.h"
#include "im/client/PacketOutcomes.h"
#include "os/Log.h"

void MessageQoSEventImpl::messagesLost(const QList<Protocal>& lostMessages)
{
    Log::info(QStringLiteral(
        "【QoS丢包通知】收到系统的未实时送达消息通知，当前共有%1个包QoS保证机制结束，判定为【无法实时送达】！")
            .arg(lostMessages.size()));
    IMClientUi::current().playMessageSentSound();
    QList<Protocal> remaining = lostMessages;
    if (!remaining.isEmpty())
        // text-check: allow (log tag)
        MessageQoSHelper::processMessagesLost(true, QStringLiteral("单聊"), remaining);
    if (!remaining.isEmpty())
        // text-check: allow (log tag)
        MessageQoSHelper::processMessagesLost(false, QStringLiteral("BBS/群聊"), remaining);
    if (!remaining.isEmpty())
        PacketOutcomes::sharedInstance().lost(remaining);
}

void MessageQoSEventImpl::messagesBeReceived(const QString& fingerPrint)
{
    if (fingerPrint.isEmpty())
        return;
    if (Log::isDebugEnabled())
        Log::debug(QStringLiteral("【QoS应答通知】收到对方已收到消息事件的通知，fp=%1").arg(fingerPrint));
    // text-check: allow (log tag)
    if (MessageQoSHelper::processMessagesBeReceived(true, QStringLiteral("单聊"), fingerPrint))
        return;
    // text-check: allow (log tag)
    if (MessageQoSHelper::processMessagesBeReceived(false, QStringLiteral("BBS/群聊"), fingerPrint))
        return;
    if (PacketOutcomes::sharedInstance().received(fingerPrint))
        return;
    const auto revokes = IMClientManager::sharedInstance().getMessageRevokingManager();
    if (!revokes || !revokes->revokeCmdBeRecieved(fingerPrint))
        Log::info(
            QStringLiteral("【QoS】指纹是%1的应答包没有找到匹配目标，意味着目前应用层不用理会此类应答包，忽略之...")
                .arg(fingerPrint));
}
