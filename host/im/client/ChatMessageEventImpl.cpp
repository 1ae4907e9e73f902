#include "im/client/ChatMessageEventImpl.h"

#include "im/base/BasicTool.h"
#include "im/base/TimeTool.h"
#include "im/client/ChatDataHelper.h"
#include "im/client/ChatMessageEventProcessor.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/LocalPushHelper.h"
#include "im/client/QueryOfflineChatMsgAsync.h"
#include "im/client/TChatDataHelper.h"
#include "im/client/TMessageSender.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/FriendsReqProvider.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/MessageHelper.h"
#include "im/store/MsgBodyRoot.h"
#include "im/store/MyDataBase.h"
#include "im/store/RealTimeVoiceMessageHelper.h"
#include "im/store/TMessageHelper.h"
#include "im/store/VoipRecordMeta.h"
#include "os/Log.h"

#include <utility>

namespace {
std::shared_ptr<FriendsListProvider> roster()
{
    return IMClientManager::sharedInstance().getFriendsListProvider();
}

// Notices only the server sends: presence, friend-request results and group
// system commands. From anyone else they would let a peer add itself to the
// roster, invent friend requests or take groups away.
bool isServerNotice(int typeu)
{
    switch (typeu) {
    case 1:
    case 2:
    case 6:
    case 7:
    case 10:
    case 12:
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 51:
        return true;
    default:
        return false;
    }
}
}

void ChatMessageEventImpl::onRecieveMessageToKeep(
    const QString& fp, const QString& userId, const QString& content, int typeu, std::function<void(bool)> kept)
{
    MessagesProvider::StoreBatch batch;
    keepLater_ = [fp, kept = std::move(kept)](bool stored) {
        if (!stored)
            MyDataBase::markFailed(QStringLiteral("the received message %1 could not be stored").arg(fp));
        kept(stored);
    };
    onRecieveMessage(fp, userId, content, typeu);
    // Unless a message that is stored only later took it, the batch tells.
    if (keepLater_)
        batch.whenStored(std::exchange(keepLater_, nullptr));
}

bool ChatMessageEventImpl::canKeepMessages() const
{
    return !MyDataBase::isFailed();
}

void ChatMessageEventImpl::keepTogether(const std::function<void()>& handle)
{
    MessagesProvider::StoreBatch batch;
    handle();
}

void ChatMessageEventImpl::onRecieveMessage(const QString& fp, const QString& userId, const QString& content, int typeu)
{
    // Contents are private: only their length reaches the log.
    Log::info(QStringLiteral("[ChatMessageEventImpl] [typeu=%1] IM通道收到来自对象%2的数据:%3")
            .arg(typeu)
            .arg(userId, Log::redact(content)));
    if (isServerNotice(typeu) && userId != QStringLiteral("0")) {
        Log::warn(QStringLiteral("[ChatMessageEventImpl] 来自%1的typeu=%2的服务端通知并非服务端发出，已忽略！")
                .arg(userId)
                .arg(typeu));
        return;
    }
    IMClientManager& manager = IMClientManager::sharedInstance();
    const auto friends = roster();
    switch (typeu) {
    case 1: {
        const QString uid = MessageHelper::pareseRecieveOnlineNotivication(userId, content);
        Log::info(QStringLiteral("[ChatMessageEventImpl] 好友%1上线了！").arg(uid));
        if (const auto f = friends ? friends->getFriendInfoByUid(uid) : nullptr)
            f->online();
        QueryOfflineChatMsgAsync::doIt(uid, nullptr);
        break;
    }
    case 2: {
        const QString uid = MessageHelper::pareseRecieveOfflineNotivication(userId, content);
        Log::info(QStringLiteral("[ChatMessageEventImpl] 好友%1下线了。。。").arg(uid));
        if (const auto f = friends ? friends->getFriendInfoByUid(uid) : nullptr)
            f->offline();
        break;
    }
    case 3: {
        if (const auto f = friends ? friends->getFriendInfoByUserId(userId) : nullptr)
            processFriendChatMessage(fp, userId, content, f);
        else
            processMessageFromUnknownSender(fp, userId, content, std::exchange(keepLater_, nullptr));
        break;
    }
    case 6: {
        const QString text = MessageHelper::parseAddFriendRequestResponse_for_error_server_to_a(content);
        Log::info(QStringLiteral("[ChatMessageEventImpl] 加好友错误提示：%1").arg(text));
        LocalPushHelper::showAddFriendRequest_RESPONSE_FOR_ERROR_SERVER_TO_A_Push(text);
        break;
    }
    case 7: {
        const auto requester = MessageHelper::parseAddFriendRequestInfo_server_to_b(content);
        if (!requester)
            break;
        Log::info(QStringLiteral("[ChatMessageEventImpl] 收到了来自%1(%2)的加好友请求！！！")
                .arg(requester->nickname(), requester->user_uid()));
        LocalPushHelper::showAddFriendRequestPush(requester->nickname());
        const QDateTime time = TimeTool::convertJavaTimestampToiOSDate(requester->ex10());
        if (const auto alarms = manager.getAlarmsProvider())
            alarms->addAddFriendReqMergeAlarm(requester->user_uid(), requester->nickname(), time, 1, true, true);
        if (const auto requests = manager.getFriendsReqProvider())
            requests->incrementUnreadCount(true);
        break;
    }
    case 10: {
        const auto user = MessageHelper::parseProcessAdd_Friend_Req_friend_Info_Server_To_ClientMessage(content);
        if (!user || !friends)
            break;
        Log::info(QStringLiteral("[ChatMessageEventImpl] 新好友%1(%2)已成功添加在好友列表中，可以聊天了！")
                .arg(user->nickname(), user->user_uid()));
        friends->putFriend(user);
        const auto me = manager.localUserInfo();
        friends->saveFriendToLocalDB(user, me ? me->user_uid() : QString());
        ChatDataHelper::addSystemInfoData(
            user, BasicTool::localizedString(QStringLiteral("im_now_friends")), QDateTime(), true, true);
        break;
    }
    case 12: {
        const auto user = MessageHelper::parseProcessAdd_Friend_Req_SERVER_TO_A_REJECT_RESULTMessage(content);
        if (!user)
            break;
        Log::info(QStringLiteral("[ChatMessageEventImpl] %1(%2)拒绝了你的加好友请求哦！")
                .arg(user->nickname(), user->user_uid()));
        IMClientUi::current().playTixintPromt();
        LocalPushHelper::showAddFriendBeRejectPush(user->nickname());
        if (const auto alarms = manager.getAlarmsProvider())
            alarms->addAddFriendBeRejectAlarm(user->user_uid(), user->nickname());
        break;
    }
    case 17:
        onCallRequest(fp, MessageHelper::pareseVideoAndVoiceRequest_Requestting_from_a(content),
            BasicTool::localizedString(QStringLiteral("im_video_call_unsupported")), true);
        break;
    case 31:
        onCallRequest(fp, RealTimeVoiceMessageHelper::pareseRealTimeVoiceRequest_Requestting_from_a(content),
            BasicTool::localizedString(QStringLiteral("im_voice_call_unsupported")), false);
        break;
    case 43: {
        const auto body = TMessageHelper::parseTempChatMsg_SERVER_TO_B_Message(content);
        if (body)
            TChatDataHelper::addChatMessageData_incoming(fp, *body, QDateTime(), true, true, &*body);
        break;
    }
    case 45:
        ChatMessageEventProcessor::processMT45_OF_GROUP_CHAT_MSG_SERVER_TO_B(fp, content);
        break;
    case 46:
        ChatMessageEventProcessor::processMT46_OF_GROUP_SYSCMD_MYSELF_BE_INVITE_FROM_SERVER(content);
        break;
    case 47:
        ChatMessageEventProcessor::processMT47_OF_GROUP_SYSCMD_COMMON_INFO_FROM_SERVER(userId, content);
        break;
    case 48:
        ChatMessageEventProcessor::processMT48_OF_GROUP_SYSCMD_DISMISSED_FROM_SERVER(userId, content);
        break;
    case 49:
        ChatMessageEventProcessor::processMT49_OF_GROUP_SYSCMD_YOU_BE_KICKOUT_FROM_SERVER(userId, content);
        break;
    case 50:
        ChatMessageEventProcessor::processMT50_OF_GROUP_SYSCMD_SOMEONEB_REMOVED_FROM_SERVER(userId, content);
        break;
    case 51:
        ChatMessageEventProcessor::processMT51_OF_GROUP_SYSCMD_GROUP_NAME_CHANGED_FROM_SERVER(content);
        break;
    default:
        Log::warn(QStringLiteral("【非法】来自%1的未定义typeu=%2的数据包，但本客户端尚不支持此类消息，请核实协议定义！")
                .arg(userId)
                .arg(typeu));
        break;
    }
}

void ChatMessageEventImpl::onCallRequest(const QString& fp, const QString& uid, const QString& hint, bool video)
{
    if (uid.isEmpty()) {
        Log::warn((video ? QStringLiteral("收到了好友的实时视频聊天请求，但传过来的UID=%1,这中间肯定出错了！")
                         : QStringLiteral("收到了好友的实时语音聊天请求，但传过来的UID=%1,这中间肯定出错了！"))
                .arg(uid));
        return;
    }
    const auto friends = roster();
    if (friends && friends->getFriendInfoByUid(uid)) {
        addUnsupportFriendCmdHint(fp, uid, hint);
        return;
    }
    Log::info((video
            ? QStringLiteral("收到来自userid=%"
                             "1的一对一好友实时视频步聊天指令虽，但此此人不在好友列表中，本条指令或指令处将被忽略！")
            : QStringLiteral("收到来自userid=%"
                             "1的一对一好友实时语音步聊天指令虽，但此此人不在好友列表中，本条指令或指令处将被忽略！"))
            .arg(uid));
}

void ChatMessageEventImpl::onErrorResponse(int errorCode, const QString& errorMsg)
{
    Log::warn(QStringLiteral("【ChatMessageEventImpl】收到服务端错误消息，errorCode=%1, errorMsg=%2")
            .arg(errorCode)
            .arg(errorMsg));
}

void ChatMessageEventImpl::processMessageFromUnknownSender(
    const QString& fp, const QString& userid, const QString& msg, std::function<void(bool)> kept)
{
    Log::info(QStringLiteral("[收到消息]来自userid=%1的消息，但在好友列表中找不到，正在尝试从服务器获取用户信息...")
            .arg(userid));
    // The message is stored only once the server said who sent it; whether
    // it was stored is told then, from a batch of its own.
    auto storing = [kept](const std::function<void()>& put) {
        MessagesProvider::StoreBatch batch;
        if (kept)
            batch.whenStored(kept);
        put();
    };
    const auto friends = roster();
    if (!friends) {
        storing([] { });
        return;
    }
    auto asStranger = [fp, userid, msg, storing](const std::shared_ptr<UserEntity>& user) {
        storing([&] {
            Log::info(QStringLiteral("[收到消息]无法获取用户 %1 的信息，作为临时聊天消息处理").arg(userid));
            const auto body = MsgBodyRoot::parseFromSender(msg);
            if (!body || body->m.isEmpty()) {
                Log::warn(QStringLiteral("[收到消息]来自userid=%1的消息%2没有内容，已丢弃！").arg(userid, fp));
                return;
            }
            const QString nick = user && !user->nickname().isEmpty()
                ? user->nickname()
                : BasicTool::localizedString(QStringLiteral("im_user_fallback")).arg(userid);
            const auto me = IMClientManager::sharedInstance().localUserInfo();
            const MsgBody4Guest guest = TMessageSender::constructTempChatMsgDTO(
                body->ty, userid, nick, me ? me->user_uid() : QString(), body->m);
            TChatDataHelper::addChatMessageData_incoming(fp, guest, QDateTime(), true, true, &*body);
        });
    };
    // Only the server's roster makes someone a friend: refresh it first.
    friends->refreshFriendsDataAsync([fp, userid, msg, asStranger, storing](bool) {
        const auto current = roster();
        if (!current) {
            storing([] { });
            return;
        }
        if (const auto f = current->getFriendInfoByUserId(userid)) {
            Log::info(QStringLiteral("[收到消息]成功获取到用户 %1 的信息，继续处理消息").arg(userid));
            storing([&] { processFriendChatMessage(fp, userid, msg, f); });
            return;
        }
        current->fetchFriendInfoAsync(userid, asStranger);
    });
}

void ChatMessageEventImpl::processFriendChatMessage(
    const QString& fp, const QString& userid, const QString& msg, const std::shared_ptr<UserEntity>& ree)
{
    const auto body = MsgBodyRoot::parseFromSender(msg);
    // A body with nothing in it (every field null) is no message: stored, it
    // would be an empty text row in the chat.
    if (body ? body->m.isEmpty() : msg.isEmpty()) {
        Log::warn(QStringLiteral("[收到消息]来自userid=%1的消息%2没有内容，已丢弃！").arg(userid, fp));
        return;
    }
    const int ty = body ? body->ty : 0;
    if (body && ty == 3) {
        addUnsupportFriendCmdHint(fp, userid, BasicTool::localizedString(QStringLiteral("im_gift_unsupported")));
        Log::info(QStringLiteral("[收到消息]TM_TYPE_GIFT_SEND 类型消息尚未有代码实现！！！"));
        return;
    }
    if (body && ty == 4) {
        addUnsupportFriendCmdHint(
            fp, userid, BasicTool::localizedString(QStringLiteral("im_gift_request_unsupported")));
        Log::info(QStringLiteral("[收到消息]TM_TYPE_GIFT_GET 类型消息尚未有代码实现！！！"));
        return;
    }
    if (body && ty == 9) {
        const auto meta = VoipRecordMeta::fromJSON(body->m);
        QString line = QStringLiteral("[%1]").arg(meta && meta->voipType != 0
                ? BasicTool::localizedString(QStringLiteral("im_video_call"))
                : BasicTool::localizedString(QStringLiteral("im_voice_call")));
        if (meta) {
            switch (meta->recordType) {
            case 0:
                line += BasicTool::localizedString(QStringLiteral("im_call_cancelled"));
                break;
            case 1:
                line += BasicTool::localizedString(QStringLiteral("im_call_declined"));
                break;
            case 2:
                line += BasicTool::localizedString(QStringLiteral("im_call_unanswered"));
                break;
            case 3:
                if (meta->duration >= 1)
                    line += BasicTool::localizedString(QStringLiteral("im_call_duration"))
                                .arg(TimeTool::getMMSSFromSS(int(meta->duration)));
                break;
            default:
                break;
            }
        }
        addUnsupportFriendCmdHint(fp, userid, line);
        return;
    }
    if (body)
        ChatDataHelper::addChatMessageData_incoming(fp, body->m, QDateTime(), true, true, body->ty, ree, &*body);
    else
        ChatDataHelper::addChatMessageData_incoming(fp, msg, QDateTime(), true, true, 0, ree, nullptr);
}

void ChatMessageEventImpl::addUnsupportFriendCmdHint(const QString& fp, const QString& uid, const QString& hint)
{
    const auto friends = roster();
    if (const auto f = friends ? friends->getFriendInfoByUserId(uid) : nullptr) {
        ChatDataHelper::addChatMessageData_incoming(fp, hint, QDateTime(), true, true, 0, f, nullptr);
        return;
    }
    Log::info(QStringLiteral("[收到不支持的消息或指令]来自userid=%"
                             "1的一对一好友聊天消息或指令虽收到，但此此人不在好友列表中，本条消息或指令处将被忽略！")
            .arg(uid));
}
