#include "im/client/TMessageSender.h"

#include "im/client/SendDataHelper.h"
#include "im/core/Protocal.h"

namespace {
void flow(int msgType, const QString& uid, const QString& tuname, const QString& content, const QString& fp,
    const std::optional<QuoteMeta>& quote, ChatSendFlow::MakeModel make, ChatSendFlow::Completion done)
{
    ChatSendFlow::Request r;
    r.family = ChatSendFlow::Family::Stranger;
    r.msgType = msgType;
    r.toId = uid;
    r.toName = tuname;
    r.content = content;
    r.fp = fp;
    r.quote = quote;
    r.makeModel = std::move(make);
    ChatSendFlow::send(std::move(r), std::move(done));
}
}

void TMessageSender::sendPlainTextMessageAsync(
    const QString& uid, const QString& tuname, const QString& text, const Quote& quote, Completion done)
{
    flow(
        0, uid, tuname, text, Protocal::genFingerPrint(), quote, ChatSendFlow::textModel(text, quote), std::move(done));
}

void TMessageSender::sendImageMessageAsync(
    const QString& uid, const QString& tuname, const QString& image, const QString& fp, Completion done)
{
    sendMessageAsync(1, uid, tuname, image, fp, std::nullopt, std::move(done));
}

void TMessageSender::sendVoiceMessageAsync(
    const QString& uid, const QString& tuname, const QString& voice, const QString& fp, Completion done)
{
    sendMessageAsync(2, uid, tuname, voice, fp, std::nullopt, std::move(done));
}

void TMessageSender::sendFileMessageAsync(
    const QString& uid, const QString& tuname, const FileMeta& meta, const QString& fp, Completion done)
{
    sendMessageAsync(5, uid, tuname, meta.toJSON(), fp, std::nullopt, std::move(done));
}

void TMessageSender::sendShortVideoMessageAsync(
    const QString& uid, const QString& tuname, const FileMeta& meta, const QString& fp, Completion done)
{
    sendMessageAsync(6, uid, tuname, meta.toJSON(), fp, std::nullopt, std::move(done));
}

void TMessageSender::sendContactMessageAsync(
    const QString& uid, const QString& tuname, const ContactMeta& meta, Completion done)
{
    flow(7, uid, tuname, meta.toJSON(), Protocal::genFingerPrint(), std::nullopt, ChatSendFlow::contactModel(meta),
        std::move(done));
}

void TMessageSender::sendLocationMessageAsync(
    const QString& uid, const QString& tuname, const LocationMeta& meta, const QString& fp, Completion done)
{
    sendMessageAsync(8, uid, tuname, meta.toJSON(), fp, std::nullopt, std::move(done));
}

void TMessageSender::sendRevokeMessageAsync(
    const QString& fp, const QString& tuid, const QString& tuname, const RevokedMeta& meta, Completion done)
{
    sendMessageAsync(91, tuid, tuname, meta.toJSON(), fp, std::nullopt, std::move(done));
}

void TMessageSender::sendDeleteForAllMessageAsync(
    const QString& fp, const QString& tuid, const QString& tuname, const RevokedMeta& meta, Completion done)
{
    sendMessageAsync(92, tuid, tuname, meta.toJSON(), fp, std::nullopt, std::move(done));
}

void TMessageSender::sendMessageAsync(int msgType, const QString& tuid, const QString& tuname, const QString& content,
    const QString& fp, const Quote& quote, Completion done)
{
    flow(msgType, tuid, tuname, content, fp, quote, {}, std::move(done));
}

int TMessageSender::sendTempChatMsg_A_TO_SERVER_Message(const MsgBody4Guest& body, bool qos, const QString& fp)
{
    return SendDataHelper::sendMessageImpl(
        QStringLiteral("0"), body.toJSON(), qos, fp.isEmpty() ? std::nullopt : std::optional<QString>(fp), 42);
}

MsgBody4Guest TMessageSender::constructTempChatMsgDTOForSend(int msgType, const QString& friendUid, const QString& msg)
{
    return constructTempChatMsgDTO(msgType, ChatSendFlow::localUid(), ChatSendFlow::localNickName(), friendUid, msg);
}

MsgBody4Guest TMessageSender::constructTempChatMsgDTO(
    int msgType, const QString& srcUserUid, const QString& srcNickName, const QString& friendUid, const QString& msg)
{
    return MsgBody4Guest::constructGuestChatMsgBody(msgType, srcUserUid, srcNickName, friendUid, msg);
}
