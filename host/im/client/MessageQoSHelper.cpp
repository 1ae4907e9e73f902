#include "im/client/MessageQoSHelper.h"

#include "im/providers/MessagesProvider.h"
#include "os/Log.h"

namespace {
std::shared_ptr<MessagesProvider> providerFor(bool oneToOne)
{
    return MessagesProvider::getMessageProiderInstance(oneToOne ? 0 : 2);
}
}

void MessageQoSHelper::processMessagesLost(bool oneToOne, const QString& tag, QList<Protocal>& lms)
{
    const auto provider = providerFor(oneToOne);
    if (!provider)
        return;
    auto& ghost = provider->getAllFriendsMessagesGhostForNoReceived();
    bool matched = false;
    for (qsizetype i = lms.size() - 1; i >= 0; --i) {
        const Protocal& p = lms.at(i);
        if (p.getType() != 2) {
            Log::warn(QStringLiteral("MessageQoSHelper【QoS】[%1]目前不能支持协议类型=%2的丢包处理哦~！！")
                    .arg(tag)
                    .arg(p.getType()));
            continue;
        }
        Log::info(QStringLiteral("MessageQoSHelper【QoS】[%1]====当前待决消息ghost列表中共有%2条未决的消息=====")
                .arg(tag)
                .arg(ghost.size()));
        const QString fp = p.getFp().value_or(QString());
        const CVXMessage::Ptr message = ghost.value(fp);
        if (!message) {
            Log::info(QStringLiteral(
                "MessageQoSHelper【QoS】[%1]指纹是%2的丢包不在AllFriendsMessagesGhostForNoReceived的消息记录里.")
                    .arg(tag, fp));
            continue;
        }
        message->sendStatus = 2;
        Log::info(
            QStringLiteral("MessageQoSHelper【QoS】[%1]指纹是%2的丢包在待决消息ghost列表里，本次成功匹配到丢包目标哦.")
                .arg(tag, fp));
        lms.removeAt(i);
        provider->sendToFriendFaild(fp);
        matched = true;
    }
    if (matched)
        provider->notifyAllObserver();
}

bool MessageQoSHelper::processMessagesBeReceived(bool oneToOne, const QString& tag, const QString& fp)
{
    const auto provider = providerFor(oneToOne);
    if (!provider)
        return false;
    const CVXMessage::Ptr message = provider->getAllFriendsMessagesGhostForNoReceived().value(fp);
    if (!message) {
        // Reported lost, yet the server has it: the failed mark was wrong,
        // and a resend would make a second copy.
        if (const CVXMessage::Ptr late = provider->takeLostMessage(fp)) {
            provider->deliveredAfterLoss(late);
            provider->notifyAllObserver();
            return true;
        }
        Log::info(
            QStringLiteral("MessageQoSHelper【QoS】[%1]指纹是%2的应答包不在待决聊天消息ghost列表里.").arg(tag, fp));
        return false;
    }
    message->sendStatus = 1;
    // Stored before the observers are told: a row still waiting for this
    // state takes it with it, whatever they read.
    provider->friendReceivedMessage(fp);
    provider->notifyAllObserver();
    if (Log::isDebugEnabled())
        Log::debug(QStringLiteral(
            "MessageQoSHelper【QoS】[%1]指纹是%2的应答包在待决聊天消息ghost列表里，本次成功匹配到应答包目标哦.")
                .arg(tag, fp));
    return true;
}
