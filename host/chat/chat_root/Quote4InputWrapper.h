#pragma once
// The quote bar above the chat input: shows the message being quoted and
// makes the quote the next text message carries. A message that is not in
// this chat is never quoted.
#include "app/LanguageManager.h"
#include "chat/messages/views/CVXMessagesInputToolbar.h"
#include "im/store/CVXMessage.h"
#include "im/store/QuoteMeta.h"

#include <QPointer>
#include <functional>
#include <optional>

class Quote4InputWrapper {
public:
    static constexpr qreal kBarHeight = 25;
    static constexpr qreal kBarGap = 8;
    static QString kInvalidData()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_invalid_data"));
    }
    static QString kUnknownContent()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_unknown_content_bracket"));
    }

    Quote4InputWrapper(CVXMessagesInputToolbar* toolbar, int chatType, const QString& toId);
    ~Quote4InputWrapper();
    Quote4InputWrapper(const Quote4InputWrapper&) = delete;
    Quote4InputWrapper& operator=(const Quote4InputWrapper&) = delete;

    // The toolbar grows (33) or shrinks (-33) by this much when the bar shows or hides.
    std::function<void(qreal delta)> toolbarHeightChanged;
    // Whether the message belongs to this chat; by default it is looked up in
    // the chat's message list by its fingerprint.
    std::function<bool(const CVXMessage&)> belongsToChat;

    // Shows the bar for the message; false (with the warning) for none, false
    // (silently) for a message of another chat.
    bool doQuote(const CVXMessage::Ptr& message);
    void cancelQuote();
    void setQuoteContainerVisible(bool visible);
    bool isQuoting() const { return beQuoteMessage_ != nullptr; }
    CVXMessage::Ptr beQuoteMessage() const { return beQuoteMessage_; }
    QString line() const { return line_; }

    std::optional<QuoteMeta> getQuoteMeta() const;
    // The name shown for the quoted sender: a friend's remark, my nickname (in
    // a group, my nickname there), else the given name.
    static QString getQuoteNick(int chatType, const QString& toId, const QString& quoteUid, const QString& quoteNick);
    static QString quoteLine(const QString& nick, const QString& preview);

private:
    QPointer<CVXMessagesInputToolbar> toolbar_;
    QMetaObject::Connection cancelTap_;
    int chatType_;
    QString toId_;
    CVXMessage::Ptr beQuoteMessage_;
    QString line_;
};
