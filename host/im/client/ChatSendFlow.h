#pragma once
// The send flow shared by the friend, stranger and group senders: check the
// receiver, build the body and hand it to the socket on the calling (main)
// thread and put the message model the sender made (when it makes one), then
// on a later turn of the main queue report the outcome and refresh the recent
// chats. A model whose send failed at once is marked failed (send state 2),
// never left "sending".
#include "im/store/CVXMessage.h"
#include "im/store/ContactMeta.h"
#include "im/store/QuoteMeta.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class ChatSendFlow {
public:
    enum class Family { Friend, Stranger, Group };
    // (always empty, the code 0, 2, kRefused or SendCode::PACKET_TOO_LARGE —
    // or the new message for system notices, none for a refused one).
    using Completion = std::function<void(const QVariant& first, const QVariant& second)>;
    // Makes the message model for the fingerprint; empty for the kinds whose
    // model the chat screen made beforehand.
    using MakeModel = std::function<CVXMessage::Ptr(const QString& fp)>;

    struct Request {
        Family family = Family::Friend;
        int msgType = 0;
        QString toId;
        QString toName; // stranger: the stranger's display name
        QString content;
        QString fp;
        std::optional<QuoteMeta> quote;
        QStringList at;
        MakeModel makeModel;
        bool modelAsSecondValue = false; // system notices hand the message to the completion
    };

    // The code of a message the flow refused before sending (no such friend,
    // no such group, a failed store, nothing to send): the flow has told the
    // person why, and nothing was sent or kept.
    static constexpr int kRefused = -1;

    static void send(Request request, Completion completion);
    // Whether a message to toId could be sent now, as send checks it (the
    // store works, the friend is in the roster, the group in the group list,
    // a stranger is no friend yet): the receiver's shown name, or nothing
    // after telling the person why not. Asked before anything is paid for a
    // message that has to go out once paid.
    static std::optional<QString> receiverName(Family family, const QString& toId, const QString& toName);
    // The code a completion carries as its second value (2 when it holds none).
    static int resultCode(const QVariant& second);
    // Run right after each packet was handed to the core, before the outcome
    // is reported (tests run the event loop in it to let the ACK win).
    static void setSentHookForTesting(std::function<void()> hook);
    // The models of the kinds whose sender makes them: a text (with its quote),
    // a system notice (from the local user, dated now) and a contact card.
    static MakeModel textModel(const QString& text, const std::optional<QuoteMeta>& quote);
    static MakeModel systemNoticeModel(const QString& text);
    static MakeModel contactModel(const ContactMeta& meta);
    static QString localUid();
    static QString localNickName();
};
