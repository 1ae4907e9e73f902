#include "im/client/GMessageSender.h"

#include "im/client/SendDataHelper.h"
#include "im/core/Protocal.h"

namespace {
void flow(int msgType, const QString& gid, const QString& content, const QStringList& at, const QString& fp,
    const std::optional<QuoteMeta>& quote, ChatSendFlow::MakeModel make, bool modelAsSecond,
    ChatSendFlow::Completion done)
{
    ChatSendFlow::Request r;
    r.family = ChatSendFlow::Family::Group;
    r.msgType = msgType;
    r.toId = gid;
    r.content = content;
    r.fp = fp;
    r.quote = quote;
    r.at = at;
    r.makeModel = std::move(make);
    r.modelAsSecondValue = modelAsSecond;
    ChatSendFlow::send(std::move(r), std::move(done));
}
}

void GMessageSender::sendPlainTextMessageAsync(
    const QString& gid, const QString& text, const QStringList& at, const Quote& quote, Completion done)
{
    flow(0, gid, text, at, Protocal::genFingerPrint(), quote, ChatSendFlow::textModel(text, quote), false,
        std::move(done));
}

void GMessageSender::sendSystemInfoMessageAsync(const QString& gid, const QString& text, Completion done)
{
    flow(90, gid, text, {}, Protocal::genFingerPrint(), std::nullopt, ChatSendFlow::systemNoticeModel(text), true,
        std::move(done));
}

void GMessageSender::sendImageMessageAsync(const QString& gid, const QString& image, const QString& fp, Completion done)
{
    sendMessageAsync(1, gid, image, {}, fp, std::nullopt, std::move(done));
}

void GMessageSender::sendVoiceMessageAsync(const QString& gid, const QString& voice, const QString& fp, Completion done)
{
    sendMessageAsync(2, gid, voice, {}, fp, std::nullopt, std::move(done));
}

void GMessageSender::sendFileMessageAsync(const QString& gid, const FileMeta& meta, const QString& fp, Completion done)
{
    sendMessageAsync(5, gid, meta.toJSON(), {}, fp, std::nullopt, std::move(done));
}

void GMessageSender::sendShortVideoMessageAsync(
    const QString& gid, const FileMeta& meta, const QString& fp, Completion done)
{
    sendMessageAsync(6, gid, meta.toJSON(), {}, fp, std::nullopt, std::move(done));
}

void GMessageSender::sendContactMessageAsync(const QString& gid, const ContactMeta& meta, Completion done)
{
    flow(7, gid, meta.toJSON(), {}, Protocal::genFingerPrint(), std::nullopt, ChatSendFlow::contactModel(meta), false,
        std::move(done));
}

void GMessageSender::sendLocationMessageAsync(
    const QString& gid, const LocationMeta& meta, const QString& fp, Completion done)
{
    sendMessageAsync(8, gid, meta.toJSON(), {}, fp, std::nullopt, std::move(done));
}

void GMessageSender::sendRevokeMessageAsync(
    const QString& fp, const QString& gid, const RevokedMeta& meta, Completion done)
{
    sendMessageAsync(91, gid, meta.toJSON(), {}, fp, std::nullopt, std::move(done));
}

void GMessageSender::sendDeleteForAllMessageAsync(
    const QString& fp, const QString& gid, const RevokedMeta& meta, Completion done)
{
    sendMessageAsync(92, gid, meta.toJSON(), {}, fp, std::nullopt, std::move(done));
}

void GMessageSender::sendMessageAsync(int msgType, const QString& gid, const QString& content, const QStringList& at,
    const QString& fp, const Quote& quote, Completion done)
{
    flow(msgType, gid, content, at, fp, quote, {}, false, std::move(done));
}

MsgBody4Group GMessageSender::constructGroupChatMsgBodyForSend(
    const QString& fp, int msgType, const QString& gid, const QString& msg, const QStringList& at)
{
    return MsgBody4Group::constructGroupChatMsgBody(
        msgType, ChatSendFlow::localUid(), ChatSendFlow::localNickName(), gid, msg, fp, at);
}

int GMessageSender::sendBBSChatMsg_A_TO_SERVER_Message(const MsgBody4Group& body, bool qos, const QString& fp)
{
    return sendMessage(body.toJSON(), qos, fp, 44);
}

int GMessageSender::sendMessage(const QString& content, bool qos, const QString& fp, int typeu)
{
    return SendDataHelper::sendMessageImpl(
        QStringLiteral("0"), content, qos, fp.isEmpty() ? std::nullopt : std::optional<QString>(fp), typeu);
}
