#pragma once
// What a row of the chat list shows besides its bubble, decided from the
// message alone: the time above it, the nickname line, the status under it,
// the quote box and their heights. The screens paint what these answer.
#include "im/store/CVXMessage.h"

#include <QColor>
#include <QString>
#include <functional>

// The open chat, as the row rules need it.
struct MessageRowContext {
    int chatType = 0; // 0 friend, 1 stranger, 2 group
    QString senderId; // the local user
    QString toId; // the peer, or the group
    // Whether a user takes part in this chat; a quote naming anyone else is
    // not shown. Null: the local user and, outside groups, the peer.
    std::function<bool(const QString& uid)> isParticipant;
    // The name a quote shows for its sender; null: the nickname it carries.
    std::function<QString(const QString& uid, const QString& nick)> quoteNick;
    // Groups: whether members' nicknames show above their bubbles.
    bool showNicknames = true;

    bool takesPart(const QString& uid) const;
};

struct MessageStatusLabel {
    QString text;
    QColor color;
    bool isEmpty() const { return text.isEmpty(); }
};

struct MessageQuoteRow {
    bool shown = false;
    QString text;
    // The icon column's picture name; empty: no icon column.
    QString icon;
    // A picture loaded into the icon column, over the icon meanwhile (and for
    // good when the load fails); empty: none.
    QString imageUrl;
    bool showsPlay = false;
    // The text is a text message's preview: face codes show as faces.
    bool showsFaces = false;
};

class MessageRows {
public:
    static constexpr double kTimeLabelHeight = 34;
    static constexpr double kNicknameHeight = 17;
    static constexpr double kStatusHeight = 20;
    static constexpr double kQuoteGap = 5;
    static constexpr double kQuoteHeightWithIcon = 42;
    static constexpr double kQuoteHeight = 28;
    static constexpr double kQuoteIconWidth = 35;

    // Types this app cannot show have their text replaced, in memory; media
    // messages get their bubble item.
    static void prepare(CVXMessage& message);
    static QString unsupportedText(int msgType);

    static QString timeText(const CVXMessage& message);
    static double timeLabelHeight(const CVXMessage& message);

    static QString nicknameText(const CVXMessage& message, const MessageRowContext& chat);
    static double nicknameHeight(const CVXMessage& message, const MessageRowContext& chat);

    static MessageStatusLabel statusLabel(const CVXMessage& message, const MessageRowContext& chat);
    static double statusHeight(const CVXMessage& message, const MessageRowContext& chat);

    static MessageQuoteRow quoteRow(const CVXMessage& message, const MessageRowContext& chat);
    static double quoteTopGap(const CVXMessage& message, const MessageRowContext& chat);
    static double quoteHeight(const CVXMessage& message, const MessageRowContext& chat);
    static double quoteIconWidth(const CVXMessage& message, const MessageRowContext& chat);

    // The text a text bubble shows (a claim notice only up to its "|").
    static QString bubbleText(const CVXMessage& message);
    // A system notice (90) sent by a user rather than the server (sender "0"
    // or none) or this device (a line it made itself carries no packet
    // fingerprint): anyone can send one, so it is shown with its sender's
    // name and in its own look, never as the server's word. The name is the
    // one the message came with; a text that already opens with it is not
    // named twice, and a sender without one is "用户" with the end of the
    // uid, never the bare uid.
    static bool isPeerNotice(const CVXMessage& message);
    static QString peerNoticeText(const CVXMessage& message, const QString& shownText);
};
