#pragma once
// Stranger (temporary) chat senders: bodies to "0" with typeu 42, the
// receiver given by uid and display name. Same threading as MessageSender.
#include "im/client/ChatSendFlow.h"
#include "im/store/ContactMeta.h"
#include "im/store/FileMeta.h"
#include "im/store/LocationMeta.h"
#include "im/store/MsgBody4Guest.h"
#include "im/store/RevokedMeta.h"

class TMessageSender {
public:
    using Completion = ChatSendFlow::Completion;
    using Quote = std::optional<QuoteMeta>;

    static void sendPlainTextMessageAsync(
        const QString& uid, const QString& tuname, const QString& text, const Quote& quote, Completion done);
    static void sendImageMessageAsync(
        const QString& uid, const QString& tuname, const QString& image, const QString& fp, Completion done);
    static void sendVoiceMessageAsync(
        const QString& uid, const QString& tuname, const QString& voice, const QString& fp, Completion done);
    static void sendFileMessageAsync(
        const QString& uid, const QString& tuname, const FileMeta& meta, const QString& fp, Completion done);
    static void sendShortVideoMessageAsync(
        const QString& uid, const QString& tuname, const FileMeta& meta, const QString& fp, Completion done);
    static void sendContactMessageAsync(
        const QString& uid, const QString& tuname, const ContactMeta& meta, Completion done);
    static void sendLocationMessageAsync(
        const QString& uid, const QString& tuname, const LocationMeta& meta, const QString& fp, Completion done);
    static void sendRevokeMessageAsync(
        const QString& fp, const QString& tuid, const QString& tuname, const RevokedMeta& meta, Completion done);
    static void sendDeleteForAllMessageAsync(
        const QString& fp, const QString& tuid, const QString& tuname, const RevokedMeta& meta, Completion done);
    static void sendMessageAsync(int msgType, const QString& tuid, const QString& tuname, const QString& content,
        const QString& fp, const Quote& quote, Completion done);

    static int sendTempChatMsg_A_TO_SERVER_Message(const MsgBody4Guest& body, bool qos, const QString& fp);
    static MsgBody4Guest constructTempChatMsgDTOForSend(int msgType, const QString& friendUid, const QString& msg);
    static MsgBody4Guest constructTempChatMsgDTO(int msgType, const QString& srcUserUid, const QString& srcNickName,
        const QString& friendUid, const QString& msg);
};
