#pragma once
// The text side of a chat screen: sends the typed text with the pending quote
// and, in groups, the mentioned members; watches every edit of the composer
// (face codes become pictures, "@" opens the member chooser, one backspace
// deletes a whole mention); serves the face board's keys; takes the results of
// the target choosers; resends a failed message and forwards any message to
// another chat. The chat screen makes one per chat and wires its input area.
#include "app/LanguageManager.h"
#include "chat/chat_root/AtModel.h"
#include "chat/chat_root/Quote4InputWrapper.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "im/store/CVXMessage.h"
#include "screens/UserChooseCompleteDelegate.h"

#include <QPointer>
#include <functional>
#include <memory>

class CVXMessagesComposerTextView;
struct FaceMeta;
class ContactMeta;
class NavigationController;

class ChatTextInput : public UserChooseCompleteDelegate {
public:
    static QString kEmptyText()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_empty_text"));
    }
    static QString kSendFailed()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_text_send_failed"));
    }
    static QString kForwardDone()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_forward_done"));
    }
    static QString kWordForward()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_word_forward"));
    }
    static QString kWordResend()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_word_resend"));
    }
    static QString kIncomplete()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_incomplete"));
    }
    static QString kUnsupportedKind()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_unsupported_kind"));
    }
    static QString kUnsupportedTarget()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_unsupported_target"));
    }

    using Done = std::function<void(int code)>;

    ChatTextInput(CVXMessagesInputArea* area, int chatType, const QString& toId, const QString& toName);
    ~ChatTextInput() override;

    int chatType() const { return chatType_; }
    const QString& toId() const { return toId_; }
    bool mentionsEnabled() const;
    AtModel& atCache() { return atCache_; }
    Quote4InputWrapper& quote4InputWrapper() { return *quote_; }
    CVXMessagesComposerTextView* composer() const;

    // Opens the group's member chooser (the flag: insert "@" before the name).
    // The screen answers through processTargetChooseComplete with code 3.
    std::function<void(bool insertAt)> openMentionChooser;
    // Opens that chooser for the screen's own "@" item.
    void showMentionChooser(bool insertAt);
    // Whether a chosen member belongs to the group; none accepts every member
    // the chooser offered.
    std::function<bool(const QString& uid)> isGroupMember;
    // A text send reported back (the screen scrolls to the newest message).
    std::function<void(int code)> didSendText;
    // The chat's image send path, which resend and forward of an image go
    // through (a resend uploads the picture again, a forward does not).
    std::function<void(const QString& fileName, int chatType, const QString& toId, const QString& toName, bool forward,
        const QString& tag, Done done)>
        sendImageFile;

    // The send key: the text with face codes, empty or null for nothing.
    void didPressSendButtonInKeybord(const QString& text);
    void sendPlainTextMessage(const QString& text, Done done);
    // Every edit of the composer is offered here first.
    bool shouldChangeText(int location, int length, const QString& replacement);
    void textViewDidChange();
    // Mentions the member at the cursor (prefix "@" when insertAt).
    void insertAtTarget(const QString& uid, const QString& name, bool insertAt);

    // The face board's keys.
    void clickedEmoji(const FaceMeta& face);
    void clickedDelete();
    void clickedSend();

    void processTargetChooseComplete(const TargetPtr& target, const QVariant& extraObj, int requestCode) override;
    // Opens the forward-target screen (the router's target chooser while the
    // hosted one is not installed) to forward the message.
    void chooseForwardTarget(NavigationController* nav, const CVXMessage::Ptr& message);
    // The native target chooser (recent chats, friends and groups) for the
    // message; its choice forwards it and says "转发完成".
    void chooseForwardTargetNatively(NavigationController* nav, const CVXMessage::Ptr& message);
    // Gone once this input is: for late answers of screens it opened.
    std::weak_ptr<bool> lifetime() const { return alive_; }
    // Forwards them one by one, in this order, to each chosen target; done
    // (when given) runs when the hosted screen closes.
    void chooseForwardTarget(
        NavigationController* nav, const QList<CVXMessage::Ptr>& messages, std::function<void()> done = {});
    // Sends a contact or group card to a chat (0 friend, 1 stranger, 2
    // group; others: nothing); the sender lists it after the send attempt.
    static void sendContactCard(const ContactMeta& card, int chatType, const QString& toId, const QString& toName);

    // Sends a failed outgoing message again to this chat; a delivered message,
    // one in flight or one already resent is never sent twice.
    void reSend(const CVXMessage::Ptr& message);
    void forward(const CVXMessage::Ptr& message, int chatType, const QString& toId, const QString& toName, Done done);

private:
    void chooseForwardTarget(NavigationController* nav, const QVariant& messages);
    void forwardInTurn(QList<CVXMessage::Ptr> batch, qsizetype next, const TargetPtr& target, bool failed);
    // The hosted screen's forwards, one message to one target each: queued
    // and sent one after another, so every peer gets them in order.
    bool openForwardTargetHost(NavigationController* nav, const QList<CVXMessage::Ptr>* several,
        const CVXMessage::Ptr& one, std::function<void()> done);
    void queueForward(const CVXMessage::Ptr& message, int chatType, const QString& toId, const QString& toName,
        std::function<void(bool sent)> sent);
    void forwardNextQueued();
    void reSend(bool forward, const CVXMessage::Ptr& message, int chatType, const QString& toId, const QString& toName,
        Done done);
    void sendText(const QString& text, int chatType, const QString& toId, const QString& toName,
        const std::optional<QuoteMeta>& quote, const QStringList& at, Done done);

    QPointer<CVXMessagesInputArea> area_; // the screen's widget may go first
    int chatType_;
    QString toId_;
    QString toName_;
    AtModel atCache_;
    std::unique_ptr<Quote4InputWrapper> quote_;
    bool mentionChooserOpen_ = false;
    struct QueuedForward {
        CVXMessage::Ptr message;
        int chatType = 0;
        QString toId, toName;
        std::function<void(bool sent)> sent;
    };
    QList<QueuedForward> forwardQueue_;
    bool forwarding_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
