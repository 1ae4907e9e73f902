#include "im/client/MessageSender.h"

#include "im/client/PacketOutcomes.h"
#include "im/client/SendDataHelper.h"
#include "im/core/Protocal.h"

namespace {
void flow(int msgType, const QString& uid, const QString& content, const QString& fp,
    const std::optional<QuoteMeta>& quote, ChatSendFlow::MakeModel make, bool modelAsSecond,
    ChatSendFlow::Completion done)
{
    ChatSendFlow::Request r;
    r.family = ChatSendFlow::Family::Friend;
    r.msgType = msgType;
    r.toId = uid;
    r.content = content;
    r.fp = fp;
    r.quote = quote;
    r.makeModel = std::move(make);
    r.modelAsSecondValue = modelAsSecond;
    ChatSendFlow::send(std::move(r), std::move(done));
}

CMDBody4AddFriendRequest addFriendRequest(const QString& friendUid, const QString& say)
{
    CMDBody4AddFriendRequest request;
    request.localUserUid = ChatSendFlow::localUid();
    request.friendUserUid = friendUid;
    request.desc = say;
    return request;
}
}

void MessageSender::sendPlainTextMessageAsync(
    const QString& uid, const QString& text, const Quote& quote, Completion done)
{
    flow(0, uid, text, Protocal::genFingerPrint(), quote, ChatSendFlow::textModel(text, quote), false, std::move(done));
}

void MessageSender::sendSystemInfoMessageAsync(const QString& uid, const QString& text, Completion done)
{
    flow(90, uid, text, Protocal::genFingerPrint(), std::nullopt, ChatSendFlow::systemNoticeModel(text), true,
        std::move(done));
}

void MessageSender::sendContactMessageAsync(const QString& uid, const ContactMeta& meta, Completion done)
{
    flow(7, uid, meta.toJSON(), Protocal::genFingerPrint(), std::nullopt, ChatSendFlow::contactModel(meta), false,
        std::move(done));
}

void MessageSender::sendImageMessageAsync(
    const QString& uid, const QString& imageFileName, const QString& fp, Completion done)
{
    sendMessageAsync(1, uid, imageFileName, fp, std::nullopt, std::move(done));
}

void MessageSender::sendVoiceMessageAsync(
    const QString& uid, const QString& voiceFileName, const QString& fp, Completion done)
{
    sendMessageAsync(2, uid, voiceFileName, fp, std::nullopt, std::move(done));
}

void MessageSender::sendFileMessageAsync(const QString& uid, const FileMeta& meta, const QString& fp, Completion done)
{
    sendMessageAsync(5, uid, meta.toJSON(), fp, std::nullopt, std::move(done));
}

void MessageSender::sendShortVideoMessageAsync(
    const QString& uid, const FileMeta& meta, const QString& fp, Completion done)
{
    sendMessageAsync(6, uid, meta.toJSON(), fp, std::nullopt, std::move(done));
}

void MessageSender::sendLocationMessageAsync(
    const QString& uid, const LocationMeta& meta, const QString& fp, Completion done)
{
    sendMessageAsync(8, uid, meta.toJSON(), fp, std::nullopt, std::move(done));
}

void MessageSender::sendRevokeMessageAsync(
    const QString& fp, const QString& friendUID, const RevokedMeta& meta, Completion done)
{
    sendMessageAsync(91, friendUID, meta.toJSON(), fp, std::nullopt, std::move(done));
}

void MessageSender::sendDeleteForAllMessageAsync(
    const QString& fp, const QString& friendUID, const RevokedMeta& meta, Completion done)
{
    sendMessageAsync(92, friendUID, meta.toJSON(), fp, std::nullopt, std::move(done));
}

void MessageSender::sendMessageAsync(
    int msgType, const QString& uid, const QString& content, const QString& fp, const Quote& quote, Completion done)
{
    flow(msgType, uid, content, fp, quote, {}, false, std::move(done));
}

int MessageSender::sendChatMessage(const QString& uid, const MsgBodyRoot& body, const QString& fp)
{
    return SendDataHelper::sendMessageImpl(uid, body.toJSON(), true, fp, 3);
}

int MessageSender::sendAddFriendRequestToServerMessage(const QString& friendUid, const QString& say)
{
    return sendAddFriendRequestToServerMessage(addFriendRequest(friendUid, say));
}

int MessageSender::sendAddFriendRequestToServerMessage(const CMDBody4AddFriendRequest& request)
{
    return SendDataHelper::sendMessageImpl(QStringLiteral("0"), request.toJSON(), true, 5);
}

void MessageSender::sendAddFriendRequestToServerMessageAsync(
    const QString& friendUid, const QString& say, std::function<void(bool delivered)> done)
{
    const CMDBody4AddFriendRequest request = addFriendRequest(friendUid, say);
    const QString fp = Protocal::genFingerPrint();
    PacketOutcomes& outcomes = PacketOutcomes::sharedInstance();
    outcomes.expect(fp, done);
    if (SendDataHelper::sendMessageImpl(QStringLiteral("0"), request.toJSON(), true, fp, 5) == 0)
        return;
    outcomes.forget(fp);
    if (done)
        done(false);
}

int MessageSender::sendProcessAdd_Friend_Req_B_To_Server_AGREEMessage(const CMDBody4ProcessFriendRequest& request)
{
    return SendDataHelper::sendMessageImpl(QStringLiteral("0"), request.toJSON(), true, 8);
}

int MessageSender::sendProcessAdd_Friend_Req_B_To_Server_REJECTMessage(const CMDBody4ProcessFriendRequest& request)
{
    return SendDataHelper::sendMessageImpl(QStringLiteral("0"), request.toJSON(), true, 9);
}

#define TOLVANA_SIGNAL_SENDER(name, typeu)                                                                             \
    int MessageSender::name(const QString& uid, const QString& content)                                                \
    {                                                                                                                  \
        return SendDataHelper::sendMessageImpl(uid, content, true, typeu);                                             \
    }

TOLVANA_SIGNAL_SENDER(sendVideoAndVoice_EndChatting_from_a, 14)
TOLVANA_SIGNAL_SENDER(sendVideoAndVoice_SwitchToVoiceOnly_from_a, 15)
TOLVANA_SIGNAL_SENDER(sendVideoAndVoice_SwitchToVoiceAndVideo_from_a, 16)
TOLVANA_SIGNAL_SENDER(sendVideoAndVoiceRequest_Requestting_from_a, 17)
TOLVANA_SIGNAL_SENDER(sendVideoAndVoiceRequest_Abort_from_a, 18)
TOLVANA_SIGNAL_SENDER(sendVideoAndVoiceRequest_Accept_to_a, 19)
TOLVANA_SIGNAL_SENDER(sendVideoAndVoiceRequest_Reject_to_a, 20)
