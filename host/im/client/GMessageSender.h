#pragma once
// Group chat senders: bodies to "0" with typeu 44 whose parentFp is the
// packet's fingerprint, the message's id on every member's device. Same
// threading as MessageSender.
#include "im/client/ChatSendFlow.h"
#include "im/store/ContactMeta.h"
#include "im/store/FileMeta.h"
#include "im/store/LocationMeta.h"
#include "im/store/MsgBody4Group.h"
#include "im/store/RevokedMeta.h"

class GMessageSender {
public:
    using Completion = ChatSendFlow::Completion;
    using Quote = std::optional<QuoteMeta>;

    static void sendPlainTextMessageAsync(
        const QString& gid, const QString& text, const QStringList& at, const Quote& quote, Completion done);
    static void sendSystemInfoMessageAsync(const QString& gid, const QString& text, Completion done);
    static void sendImageMessageAsync(const QString& gid, const QString& image, const QString& fp, Completion done);
    static void sendVoiceMessageAsync(const QString& gid, const QString& voice, const QString& fp, Completion done);
    static void sendFileMessageAsync(const QString& gid, const FileMeta& meta, const QString& fp, Completion done);
    static void sendShortVideoMessageAsync(
        const QString& gid, const FileMeta& meta, const QString& fp, Completion done);
    static void sendContactMessageAsync(const QString& gid, const ContactMeta& meta, Completion done);
    static void sendLocationMessageAsync(
        const QString& gid, const LocationMeta& meta, const QString& fp, Completion done);
    static void sendRevokeMessageAsync(const QString& fp, const QString& gid, const RevokedMeta& meta, Completion done);
    static void sendDeleteForAllMessageAsync(
        const QString& fp, const QString& gid, const RevokedMeta& meta, Completion done);
    static void sendMessageAsync(int msgType, const QString& gid, const QString& content, const QStringList& at,
        const QString& fp, const Quote& quote, Completion done);

    static MsgBody4Group constructGroupChatMsgBodyForSend(
        const QString& fp, int msgType, const QString& gid, const QString& msg, const QStringList& at);
    static int sendBBSChatMsg_A_TO_SERVER_Message(const MsgBody4Group& body, bool qos, const QString& fp);
    static int sendMessage(const QString& content, bool qos, const QString& fp, int typeu);
};
