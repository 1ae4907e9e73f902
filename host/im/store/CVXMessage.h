#pragma once
// One chat message in memory, shared by the message lists, the tables that
// store it and the chat screens (hence handed around as shared_ptr). Carries
// the quote of the body it came from. Not thread-safe: owners agree on a thread.
#include "im/store/CVXMediaItem.h"
#include "im/store/QuoteMeta.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ContactMeta;
class FileMeta;
class LocationMeta;
class RevokedMeta;
class VoipRecordMeta;

class CVXMessage : public QuoteMeta, public CVXMediaItemHolder {
public:
    using Ptr = std::shared_ptr<CVXMessage>;

    QString senderId;
    QString senderDisplayName;
    QDateTime date;
    QString text;
    int msgType = 0;
    QString fingerPrintOfProtocal;
    QString fingerPrintOfParent;
    int sendStatus = 0; // 0 sending, 1 delivered, 2 failed
    int sendStatusSecondary = 0; // upload: 0 none, 1 preparing, 2 uploading, 3 uploaded, 4 failed
    int sendStatusSecondaryProgress = 0; // percent
    // A failed outgoing message that was sent again (as a new message): it is
    // never sent again. Kept in the message database.
    bool resent = false;
    int forwardOutgoing = 0;
    bool showTopTime = false;
    bool highlightOnce = false;

    CVXMessage(const QString& senderId, const QString& senderDisplayName, const QDateTime& date, int msgType);
    CVXMessage(const QString& senderId, const QString& senderDisplayName, const QDateTime& date, const QString& text,
        int msgType);

    bool isHighlightOnce() const { return highlightOnce; }
    bool isMediaMessage() const;
    bool isControl() const;
    bool isOutgoing() const;
    bool isRevokeEnabled() const;
    bool isForwardEnabled() const;
    bool isQuoteEnabled() const { return isForwardEnabled(); }
    size_t hash() const;
    size_t messageHash() const { return hash(); }
    QString description() const;

    // Whether uid is the IM core's current login user. The IM core installs
    // the source of that id when it starts; without one nothing is outgoing.
    static bool isOutgoing(const QString& uid);
    static void setLoginUserIdSource(std::function<QString()> source);

    // Own messages: sender the login user, shown as "me", dated now.
    static Ptr createChatMsgEntity_OUTGO_TEXT(const QString& text, const QString& fingerPrint);
    static Ptr createChatMsgEntity_OUTGO_IMAGE(const QString& imageFileName, const QString& fingerPrint);
    static Ptr createChatMsgEntity_OUTGO_VOICE(const QString& voiceFileName, const QString& fingerPrint);
    static Ptr createChatMsgEntity_OUTGO_FILE(const FileMeta& meta, const QString& fingerPrint);
    static Ptr createChatMsgEntity_OUTGO_SHORTVIDEO(const FileMeta& meta, const QString& fingerPrint);
    static Ptr createChatMsgEntity_OUTGO_CONTACT(const ContactMeta& meta, const QString& fingerPrint);
    static Ptr createChatMsgEntity_OUTGO_LOCATION(const LocationMeta& meta, const QString& fingerPrint);
    static Ptr createChatMsgEntity_OUTGO_REDPACKET(const QString& redPacketJson, const QString& fingerPrint);

    // Received and local messages; an invalid date means now.
    static Ptr createChatMsgEntity_INCOME_TEXT(
        const QString& displayName, const QString& text, const QDateTime& time, const QString& senderId);
    static Ptr createChatMsgEntity_INCOME_IMAGE(
        const QString& displayName, const QString& fileName, const QDateTime& time, const QString& senderId);
    static Ptr createChatMsgEntity_INCOME_VOICE(
        const QString& displayName, const QString& fileName, const QDateTime& time, const QString& senderId);
    static Ptr createChatMsgEntity_INCOME_FILE(const QString& displayName, const std::optional<FileMeta>& meta,
        const QDateTime& time, const QString& senderId);
    static Ptr createChatMsgEntity_INCOME_SHORTVIDEO(const QString& displayName, const std::optional<FileMeta>& meta,
        const QDateTime& time, const QString& senderId);
    static Ptr createChatMsgEntity_INCOME_CONTACT(const QString& displayName, const std::optional<ContactMeta>& meta,
        const QDateTime& time, const QString& senderId);
    static Ptr createChatMsgEntity_INCOME_LOCATION(const QString& displayName, const std::optional<LocationMeta>& meta,
        const QDateTime& time, const QString& senderId);
    static Ptr createChatMsgEntity_INCOME_VOIPRECORD(const QString& displayName,
        const std::optional<VoipRecordMeta>& meta, const QDateTime& time, const QString& senderId);
    static Ptr createChatMsgEntity_INCOME_REDPACKET(
        const QString& displayName, const QString& redPacketJson, const QDateTime& time, const QString& senderId);
    static Ptr createSystemMsgEntity_TEXT(const QString& text, const QDateTime& time, const QString& senderId);
    static Ptr createChatMsgEntity_INCOME_REVOKE(
        const QString& revokedMetaJson, const QDateTime& time, const QString& senderId);

    // The one entry of the receive side: picks the factory by content type;
    // unknown types become text messages.
    static Ptr prepareChatMessageData_incoming(
        const QString& content, const QString& nickName, const QDateTime& time, int msgType, const QString& senderId);

    // One-line preview for recent chats, notifications and quote rows.
    static QString parseMessageContentPreview(const QString& content, int msgType);
    static QString getMessageContentPreviewForRevoked(const std::optional<RevokedMeta>& meta);
};

// A message handle is two pointers, moved as plain bytes: lists of messages
// move them so, and a variant (a chat row's value) holds one in place rather
// than in a block of its own. Declared with the type, so that every file that
// can name a handle sees it.
Q_DECLARE_TYPEINFO(CVXMessage::Ptr, Q_RELOCATABLE_TYPE);
