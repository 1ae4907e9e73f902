#include "chat/chat_root/Quote4InputWrapper.h"

#include "app/LanguageManager.h"
#include "chat/messages/views/CVXMessagesInputToolbar.h"
#include "im/base/UserEntity.h"
#include "im/client/ChatSendFlow.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/providers/MessagesProvider.h"

#include <QPushButton>

Quote4InputWrapper::Quote4InputWrapper(CVXMessagesInputToolbar* toolbar, int chatType, const QString& toId)
    : toolbar_(toolbar)
    , chatType_(chatType)
    , toId_(toId)
{
    belongsToChat = [chatType, toId](const CVXMessage& message) {
        const auto provider = MessagesProvider::getMessageProiderInstance(chatType);
        const QString fp = message.fingerPrintOfProtocal;
        return provider && !fp.isEmpty() && provider->findMessageByFingerPrint(toId, fp) != nullptr;
    };
    if (toolbar_)
        cancelTap_
            = QObject::connect(toolbar_->quoteCancelView(), &QPushButton::clicked, toolbar_, [this] { cancelQuote(); });
}

Quote4InputWrapper::~Quote4InputWrapper()
{
    QObject::disconnect(cancelTap_);
}

QString Quote4InputWrapper::quoteLine(const QString& nick, const QString& preview)
{
    return nick.isEmpty()
        ? preview
        : LanguageManager::sharedManager().localizedString(QStringLiteral("chat_quote_name")).arg(nick) + preview;
}

bool Quote4InputWrapper::doQuote(const CVXMessage::Ptr& message)
{
    if (!message) {
        IMClientUi::current().showAlertWarn(kInvalidData());
        return false;
    }
    if (belongsToChat && !belongsToChat(*message))
        return false;
    beQuoteMessage_ = message;
    setQuoteContainerVisible(true);
    const QString preview = message->text.isEmpty()
        ? kUnknownContent()
        : CVXMessage::parseMessageContentPreview(message->text, message->msgType);
    const QString nick = getQuoteNick(chatType_, toId_, message->senderId, message->senderDisplayName);
    line_ = quoteLine(nick, preview);
    if (toolbar_)
        toolbar_->quoteContentView()->setLine(line_);
    return true;
}

void Quote4InputWrapper::cancelQuote()
{
    setQuoteContainerVisible(false);
    line_.clear();
    if (toolbar_)
        toolbar_->quoteContentView()->setLine(QString());
    beQuoteMessage_.reset();
}

void Quote4InputWrapper::setQuoteContainerVisible(bool visible)
{
    const qreal before = toolbar_ ? toolbar_->quoteContainerHeight() : 0;
    if (toolbar_)
        toolbar_->setQuoteContainer(visible ? kBarHeight : 0, visible ? kBarGap : 0);
    qreal delta = 0;
    if (visible && before <= 0)
        delta = kBarHeight + kBarGap;
    else if (!visible && before > 0)
        delta = -(kBarHeight + kBarGap);
    if (delta != 0 && toolbarHeightChanged)
        toolbarHeightChanged(delta);
}

std::optional<QuoteMeta> Quote4InputWrapper::getQuoteMeta() const
{
    if (!beQuoteMessage_)
        return std::nullopt;
    const CVXMessage& m = *beQuoteMessage_;
    QuoteMeta quote;
    quote.quote_fp = chatType_ == 2 ? m.fingerPrintOfParent : m.fingerPrintOfProtocal;
    quote.quote_sender_uid = m.senderId;
    quote.quote_sender_nick = m.senderDisplayName;
    if (m.isOutgoing() && IMClientManager::sharedInstance().localUserInfo())
        quote.quote_sender_nick = ChatSendFlow::localNickName();
    quote.quote_content = m.text;
    quote.quote_type = m.msgType;
    return quote;
}

QString Quote4InputWrapper::getQuoteNick(
    int chatType, const QString& toId, const QString& quoteUid, const QString& quoteNick)
{
    if (quoteUid.isNull())
        return QString();
    if (!CVXMessage::isOutgoing(quoteUid)) {
        const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
        const auto friendInfo = roster ? roster->getFriendInfoByUid(quoteUid) : nullptr;
        return friendInfo ? friendInfo->getNickNameWithRemark() : quoteNick;
    }
    if (chatType == 2)
        return GroupsProvider::getMyNickNameInGroupEx(toId);
    return IMClientManager::sharedInstance().localUserInfo() ? ChatSendFlow::localNickName() : quoteNick;
}
