#include "im/client/ChatSendFlow.h"

#include "im/base/BasicTool.h"
#include "im/client/ChatDataHelper.h"
#include "im/client/GChatDataHelper.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/SendDataHelper.h"
#include "im/client/TChatDataHelper.h"
#include "im/core/ClientCoreSDK.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/MsgBody4Friend.h"
#include "im/store/MsgBody4Group.h"
#include "im/store/MyDataBase.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

namespace {
constexpr int kFriendTypeu = 3;
constexpr int kStrangerTypeu = 42;
constexpr int kGroupTypeu = 44;

bool isCommand(int msgType)
{
    return msgType == 91 || msgType == 92;
}

std::function<void()>& sentHook()
{
    static std::function<void()> hook;
    return hook;
}
}

int ChatSendFlow::resultCode(const QVariant& second)
{
    bool ok = false;
    const int code = second.toInt(&ok);
    return ok ? code : 2;
}

void ChatSendFlow::setSentHookForTesting(std::function<void()> hook)
{
    sentHook() = std::move(hook);
}

QString ChatSendFlow::localUid()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    return me ? me->user_uid() : QString();
}

QString ChatSendFlow::localNickName()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    return me ? me->nickname() : QString();
}

ChatSendFlow::MakeModel ChatSendFlow::textModel(const QString& text, const std::optional<QuoteMeta>& quote)
{
    return [text, quote](const QString& fp) {
        auto m = CVXMessage::createChatMsgEntity_OUTGO_TEXT(text, fp);
        if (quote)
            m->setQuoteMeta(*quote);
        return m;
    };
}

ChatSendFlow::MakeModel ChatSendFlow::systemNoticeModel(const QString& text)
{
    return [text](const QString& fp) {
        auto m = CVXMessage::createSystemMsgEntity_TEXT(text, QDateTime(), localUid());
        m->fingerPrintOfProtocal = fp;
        return m;
    };
}

ChatSendFlow::MakeModel ChatSendFlow::contactModel(const ContactMeta& meta)
{
    return [meta](const QString& fp) { return CVXMessage::createChatMsgEntity_OUTGO_CONTACT(meta, fp); };
}

std::optional<QString> ChatSendFlow::receiverName(Family family, const QString& toId, const QString& toName)
{
    IMClientManager& manager = IMClientManager::sharedInstance();
    IMClientUi& ui = IMClientUi::current();
    // A message the store cannot keep would be lost from this side of the
    // chat: nothing is sent until the app starts again.
    if (MyDataBase::isFailed()) {
        ui.showToastError(ui.localizedString(QStringLiteral("message_store_failed_send")));
        return std::nullopt;
    }
    switch (family) {
    case Family::Friend: {
        const auto roster = manager.getFriendsListProvider();
        const auto friendUser = roster ? roster->getFriendInfoByUid(toId) : nullptr;
        if (!friendUser) {
            ui.showToast(BasicTool::localizedString(QStringLiteral("general_tip")),
                QStringLiteral("ID:%1 is not exists, please check it!").arg(toId));
            return std::nullopt;
        }
        return friendUser->getNickNameWithRemark();
    }
    case Family::Stranger: {
        const auto roster = manager.getFriendsListProvider();
        if (roster && roster->isUserInRoster(toId)) {
            const QString name = toName.isEmpty() ? QStringLiteral("He/She") : toName;
            ui.showToastInfo(BasicTool::localizedString(QStringLiteral("im_stranger_now_friend")).arg(name));
            return std::nullopt;
        }
        return toName;
    }
    case Family::Group: {
        std::shared_ptr<GroupEntity> group;
        if (GroupEntity::isWorldChat(toId))
            group = GroupsProvider::getDefaultWordChatEntity();
        else if (const auto groups = manager.getGroupsProvider())
            group = groups->getGroupInfoByGid(toId);
        if (!group) {
            ui.showToastWarn(BasicTool::localizedString(QStringLiteral("chat_not_in_group")));
            return std::nullopt;
        }
        return group->g_name();
    }
    }
    return std::nullopt;
}

void ChatSendFlow::send(Request request, Completion completion)
{
    // A message refused here never left: its caller hears so, on a later
    // turn as for one that was sent, so that work waiting for it (the next
    // forward of a queue) goes on.
    auto refused = [&completion, modelAsSecond = request.modelAsSecondValue] {
        if (completion)
            DispatchQueue::main().async([completion = std::move(completion), modelAsSecond] {
                completion(QVariant(), modelAsSecond ? QVariant() : QVariant(kRefused));
            });
    };
    if (request.content.isEmpty())
        return refused();
    const std::optional<QString> displayName = receiverName(request.family, request.toId, request.toName);
    if (!displayName)
        return refused();

    const QString senderUid = ClientCoreSDK::sharedInstance().currentLoginUserId();
    const QString nick = localNickName();
    // The model waits for its ACK before the packet can reach the socket: an ACK
    // may come back before the send below returns, and must find it. It joins
    // the chat's list only after the send attempt.
    const int chatType = request.family == Family::Group ? 2 : 0;
    CVXMessage::Ptr message = request.makeModel ? request.makeModel(request.fp) : nullptr;
    if (message) {
        if (auto p = MessagesProvider::getMessageProiderInstance(chatType))
            p->expectAck(message);
    }
    // Built and handed to the socket here, on the main thread where the socket
    // lives: a hop to a worker and back cost more than the body itself. The
    // outcome is reported on a later turn, as callers expect.
    int code = 0;
    switch (request.family) {
    case Family::Friend: {
        MsgBody4Friend body
            = MsgBody4Friend::constructFriendChatMsgBody(senderUid, request.toId, request.content, request.msgType);
        if (request.quote)
            body.setQuoteMeta(*request.quote);
        code = SendDataHelper::sendMessageImpl(request.toId, body.toJSON(), true, request.fp, kFriendTypeu);
        break;
    }
    case Family::Stranger: {
        MsgBody4Guest body
            = MsgBody4Guest::constructGuestChatMsgBody(request.msgType, senderUid, nick, request.toId, request.content);
        if (request.quote)
            body.setQuoteMeta(*request.quote);
        code = SendDataHelper::sendMessageImpl(QStringLiteral("0"), body.toJSON(), true, request.fp, kStrangerTypeu);
        break;
    }
    case Family::Group: {
        MsgBody4Group body = MsgBody4Group::constructGroupChatMsgBody(
            request.msgType, senderUid, nick, request.toId, request.content, request.fp, request.at);
        if (request.quote)
            body.setQuoteMeta(*request.quote);
        code = SendDataHelper::sendMessageImpl(QStringLiteral("0"), body.toJSON(), true, request.fp, kGroupTypeu);
        break;
    }
    }
    if (sentHook())
        sentHook()();
    // A message too large for a frame keeps its own code: sending
    // it again can never work, unlike a send that found no link.
    const bool tooLarge = code == SendCode::PACKET_TOO_LARGE;
    const int result = code == 0 ? 0 : tooLarge ? code : 2;
    // The model is put (and its row queued for the store) now, so that the
    // write runs while the packet travels.
    if (request.makeModel && message) {
        if (result != 0)
            message->sendStatus = 2;
        switch (request.family) {
        case Family::Friend:
            ChatDataHelper::addChatMessageData_outgoing(request.toId, message);
            break;
        case Family::Stranger:
            TChatDataHelper::addChatMessageData_outgoing(request.toId, message);
            break;
        case Family::Group:
            GChatDataHelper::addChatMessageData_outgoing(request.toId, message);
            break;
        }
        // A message that never left waits for no QoS result.
        if (result != 0) {
            if (auto p = MessagesProvider::getMessageProiderInstance(chatType))
                p->sendToFriendFaild(message->fingerPrintOfProtocal);
        }
    }
    DispatchQueue::main().async([request = std::move(request), completion = std::move(completion), code,
                                    displayName = *displayName, message, tooLarge, result] {
        if (request.makeModel) {
            if (completion)
                completion(QVariant(), request.modelAsSecondValue ? QVariant::fromValue(message) : QVariant(result));
        } else if (completion) {
            completion(QVariant(), result);
        }
        if (result != 0) {
            IMClientUi::current().showToastError(IMClientUi::current().localizedString(
                tooLarge ? QStringLiteral("chat_message_too_large") : QStringLiteral("chat_message_send_error")));
            Log::warn(QStringLiteral("网络发送数据失败，错误信息 code=%1").arg(code));
            return;
        }
        if (isCommand(request.msgType))
            return;
        switch (request.family) {
        case Family::Friend:
            AlarmsProvider::addSingleChatMsgAlarmForLocal(
                request.toId, displayName, request.content, request.msgType, AlarmDto::FriendChat);
            break;
        case Family::Stranger:
            AlarmsProvider::addSingleChatMsgAlarmForLocal(
                request.toId, request.toName, request.content, request.msgType, AlarmDto::StrangerChat);
            break;
        case Family::Group:
            AlarmsProvider::addAGroupChatMsgAlarmForLocal(request.msgType, request.toId, displayName, request.content);
            break;
        }
    });
}
