#include "chat/chat_root/ChatTextInput.h"

#include "chat/face/EmojiUtil.h"
#include "chat/face/FaceBoardView.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "chat/messages/views/CVXMessagesInputToolbar.h"
#include "im/base/GroupEntity.h"
#include "im/client/ChatSendFlow.h"
#include "im/client/GMessageSender.h"
#include "im/client/IMClientUi.h"
#include "im/client/MessageSender.h"
#include "im/client/TMessageSender.h"
#include "im/core/Protocal.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/ContactMeta.h"
#include "os/Log.h"
#include "screens/TargetSourceFilterFactory.h"
#include "screens/ViewControllerFactory.h"

#include <utility>

namespace {

ChatSendFlow::Family familyOf(int chatType)
{
    return chatType == 2 ? ChatSendFlow::Family::Group
        : chatType == 1  ? ChatSendFlow::Family::Stranger
                         : ChatSendFlow::Family::Friend;
}

} // namespace

ChatTextInput::ChatTextInput(CVXMessagesInputArea* area, int chatType, const QString& toId, const QString& toName)
    : area_(area)
    , chatType_(chatType)
    , toId_(toId)
    , toName_(toName)
    , atCache_(toId)
{
    quote_ = std::make_unique<Quote4InputWrapper>(area ? area->inputToolbar() : nullptr, chatType, toId);
    if (!area_)
        return;
    quote_->toolbarHeightChanged = [area](qreal delta) { area->adjustToolbarHeightByDelta(delta); };
    composer()->shouldChangeText = [this](int location, int length, const QString& replacement) {
        return shouldChangeText(location, length, replacement);
    };
    composer()->didChange = [this] { textViewDidChange(); };
    FaceBoardView* board = area_->faceBoard();
    board->clickedEmoji = [this](const FaceMeta& face) { clickedEmoji(face); };
    board->clickedDelete = [this] { clickedDelete(); };
    board->clickedSend = [this] { clickedSend(); };
}

ChatTextInput::~ChatTextInput()
{
    *alive_ = false;
    // The forwards still waiting their turn never leave.
    for (const QueuedForward& waiting : std::exchange(forwardQueue_, {}))
        if (waiting.sent)
            waiting.sent(false);
    if (area_) {
        composer()->shouldChangeText = nullptr;
        composer()->didChange = nullptr;
        area_->faceBoard()->clickedEmoji = nullptr;
        area_->faceBoard()->clickedDelete = nullptr;
        area_->faceBoard()->clickedSend = nullptr;
    }
}

CVXMessagesComposerTextView* ChatTextInput::composer() const
{
    return area_ ? area_->composer() : nullptr;
}

bool ChatTextInput::mentionsEnabled() const
{
    return chatType_ == 2 && !GroupEntity::isWorldChat(toId_);
}

void ChatTextInput::didPressSendButtonInKeybord(const QString& text)
{
    if (text.isEmpty()) {
        IMClientUi::current().showToastInfo(kEmptyText());
        return;
    }
    IMClientUi::current().playMessageSentSound();
    std::weak_ptr<bool> alive = alive_;
    sendPlainTextMessage(text, [this, alive](int code) {
        // A refused text was never sent: it stays in the input, and the
        // refusal has said why.
        if (alive.expired() || code == ChatSendFlow::kRefused)
            return;
        if (code != 0)
            IMClientUi::current().showToastWarn(kSendFailed().arg(code));
        quote_->cancelQuote();
        if (!GroupEntity::isWorldChat(toId_))
            atCache_.clean();
        if (area_)
            area_->finishSendingMessage();
        if (didSendText)
            didSendText(code);
    });
}

void ChatTextInput::sendPlainTextMessage(const QString& text, Done done)
{
    QStringList at;
    if (mentionsEnabled()) {
        for (const QString& uid : atCache_.getAtUsers(text))
            if (!isGroupMember || isGroupMember(uid))
                at << uid;
    }
    sendText(text, chatType_, toId_, toName_, quote_->getQuoteMeta(), at, std::move(done));
}

void ChatTextInput::sendText(const QString& text, int chatType, const QString& toId, const QString& toName,
    const std::optional<QuoteMeta>& quote, const QStringList& at, Done done)
{
    auto completion = [done = std::move(done)](const QVariant&, const QVariant& second) {
        if (done)
            done(ChatSendFlow::resultCode(second));
    };
    switch (chatType) {
    case 2:
        GMessageSender::sendPlainTextMessageAsync(toId, text, at, quote, completion);
        break;
    case 1:
        TMessageSender::sendPlainTextMessageAsync(toId, toName, text, quote, completion);
        break;
    case 0:
        MessageSender::sendPlainTextMessageAsync(toId, text, quote, completion);
        break;
    default:
        Log::warn(QStringLiteral("未知的聊天类型 %1，文本消息未发送").arg(chatType));
        completion(QVariant(), QVariant(ChatSendFlow::kRefused));
        break;
    }
}

void ChatTextInput::showMentionChooser(bool insertAt)
{
    if (!mentionsEnabled())
        return;
    mentionChooserOpen_ = true;
    if (openMentionChooser)
        openMentionChooser(insertAt);
}

bool ChatTextInput::shouldChangeText(int location, int length, const QString& replacement)
{
    if (replacement == QStringLiteral("\n")) {
        const QString text = composer() ? composer()->composedText() : QString();
        didPressSendButtonInKeybord(text);
        return false;
    }
    if (!mentionsEnabled())
        return true;
    if (replacement == QStringLiteral("@")) {
        showMentionChooser(false);
        return true;
    }
    if (replacement.isEmpty() && length == 1 && composer()) {
        const auto mention = atCache_.delRangeForAt(composer()->toPlainText(), location + 1, 0);
        if (mention) {
            composer()->deleteTextStr(mention->location, mention->length);
            return false;
        }
    }
    return true;
}

void ChatTextInput::textViewDidChange()
{
    CVXMessagesComposerTextView* text = composer();
    if (!text || text->hasMarkedText())
        return;
    const int cursor = text->cursorLocation();
    const int before = text->length();
    if (EmojiUtil::replaceEmoji(text->document(), text->font()) == 0)
        return;
    text->select(cursor + text->length() - before, 0);
}

void ChatTextInput::insertAtTarget(const QString& uid, const QString& name, bool insertAt)
{
    if (!composer())
        return;
    atCache_.addAtUser(uid, name, insertAt ? QStringLiteral("@") : QString(), composer());
    composer()->setFocus();
}

void ChatTextInput::clickedEmoji(const FaceMeta& face)
{
    if (composer())
        composer()->insertTextStr(face.desc);
}

void ChatTextInput::clickedSend()
{
    if (composer())
        shouldChangeText(composer()->length(), 0, QStringLiteral("\n"));
}

void ChatTextInput::clickedDelete()
{
    CVXMessagesComposerTextView* text = composer();
    if (!text)
        return;
    const int location = text->cursorLocation();
    const int selected = text->selectionLength();
    if (location == 0 && selected == 0)
        return;
    if (selected > 0) {
        text->deleteTextStr(location, selected);
        return;
    }
    const QString plain = text->toPlainText();
    auto [start, count] = EmojiUtil::emojiRangeBefore(plain, location);
    if (start < 0) {
        start = location - 1;
        count = 1;
        // Never split a character outside the plain plane.
        if (start > 0 && plain.at(start).isLowSurrogate() && plain.at(start - 1).isHighSurrogate()) {
            --start;
            ++count;
        }
        if (chatType_ == 2) {
            if (const auto mention = atCache_.delRangeForAt(plain, location, 0)) {
                start = mention->location;
                count = mention->length;
            }
        }
    }
    text->deleteTextStr(start, count);
}

void ChatTextInput::processTargetChooseComplete(const TargetPtr& target, const QVariant& extraObj, int requestCode)
{
    if (!target)
        return;
    switch (requestCode) {
    case MentionMember: {
        // Only the answer of the chooser this chat opened, for a member of it.
        if (!mentionsEnabled() || !mentionChooserOpen_ || (isGroupMember && !isGroupMember(target->targetId))) {
            Log::warn(QStringLiteral("忽略不属于本群的@对象：%1").arg(target->targetId));
            return;
        }
        mentionChooserOpen_ = false;
        insertAtTarget(target->targetId, target->targetName, extraObj.toBool());
        break;
    }
    case ForwardMessage: {
        // One message, or the ticked ones of multi-select in their tick order;
        // done once every one of them went out.
        QList<CVXMessage::Ptr> batch;
        if (extraObj.metaType() == QMetaType::fromType<QList<CVXMessage::Ptr>>())
            batch = extraObj.value<QList<CVXMessage::Ptr>>();
        else
            batch.append(extraObj.value<CVXMessage::Ptr>());
        forwardInTurn(std::move(batch), 0, target, false);
        break;
    }
    case SendContactCard: {
        sendContactCard(ContactMeta::initWith(target->targetChatType == 2 ? 1 : 0, target->targetId, target->targetName,
                            target->targetOtherInfo),
            chatType_, toId_, toName_);
        break;
    }
    default:
        IMClientUi::current().showAlertWarn(kUnsupportedTarget().arg(requestCode));
        break;
    }
}

void ChatTextInput::sendContactCard(const ContactMeta& card, int chatType, const QString& toId, const QString& toName)
{
    auto done = [](const QVariant&, const QVariant&) { };
    switch (chatType) {
    case 0:
        MessageSender::sendContactMessageAsync(toId, card, done);
        break;
    case 1:
        TMessageSender::sendContactMessageAsync(toId, toName, card, done);
        break;
    case 2:
        GMessageSender::sendContactMessageAsync(toId, card, done);
        break;
    default:
        break;
    }
}

void ChatTextInput::chooseForwardTarget(NavigationController* nav, const CVXMessage::Ptr& message)
{
    if (!openForwardTargetHost(nav, nullptr, message, {}))
        chooseForwardTarget(nav, QVariant::fromValue(message));
}

void ChatTextInput::chooseForwardTargetNatively(NavigationController* nav, const CVXMessage::Ptr& message)
{
    chooseForwardTarget(nav, QVariant::fromValue(message));
}

void ChatTextInput::chooseForwardTarget(
    NavigationController* nav, const QList<CVXMessage::Ptr>& messages, std::function<void()> done)
{
    if (!openForwardTargetHost(nav, &messages, nullptr, std::move(done)))
        chooseForwardTarget(nav, QVariant::fromValue(messages));
}

bool ChatTextInput::openForwardTargetHost(NavigationController* nav, const QList<CVXMessage::Ptr>* several,
    const CVXMessage::Ptr& one, std::function<void()> done)
{
    ForwardTargetRequest request;
    if (several)
        request.messages = *several;
    else
        request.message = one;
    std::weak_ptr<bool> alive = alive_;
    request.forwardCallback = [this, alive](const CVXMessage::Ptr& message, int chatType, const QString& toId,
                                  const QString& toName, ForwardTargetRequest::Sent sent) {
        if (alive.lock())
            queueForward(message, chatType, toId, toName, std::move(sent));
        else if (sent)
            sent(false);
    };
    if (done) {
        request.multiSelectDoneCallback = [alive, done = std::move(done)] {
            if (alive.lock())
                done();
        };
    }
    return ViewControllerFactory::goForwardTargetViewController(nav, std::move(request));
}

void ChatTextInput::queueForward(const CVXMessage::Ptr& message, int chatType, const QString& toId,
    const QString& toName, std::function<void(bool sent)> sent)
{
    if (!message) {
        if (sent)
            sent(false);
        return;
    }
    forwardQueue_.append({ message, chatType, toId, toName, std::move(sent) });
    if (!forwarding_)
        forwardNextQueued();
}

void ChatTextInput::forwardNextQueued()
{
    // The forward screen says itself that the forward is done, in its own
    // dialog: no toast of ours over it.
    if (forwardQueue_.isEmpty()) {
        forwarding_ = false;
        return;
    }
    forwarding_ = true;
    const QueuedForward next = forwardQueue_.takeFirst();
    std::weak_ptr<bool> alive = alive_;
    forward(next.message, next.chatType, next.toId, next.toName, [this, alive, sent = next.sent](int code) {
        if (sent)
            sent(code == 0);
        if (alive.lock())
            forwardNextQueued();
    });
}

void ChatTextInput::chooseForwardTarget(NavigationController* nav, const QVariant& messages)
{
    TargetChooseRequest request;
    request.supportedTargetSource = TargetSource::LatestChatting | TargetSource::Friend | TargetSource::Group;
    request.latestChattingFilter
        = TargetSourceFilterFactory::createTargetSourceFilterLatestChatting4MsgForward(chatType_, toId_);
    request.friendFilter = TargetSourceFilterFactory::createTargetSourceFilterFriend4MsgForward(chatType_, toId_);
    request.groupFilter = TargetSourceFilterFactory::createTargetSourceFilterGroup4MsgForward(chatType_, toId_);
    request.extraObj = messages;
    request.requestCode = ForwardMessage;
    request.delegate = this;
    ViewControllerFactory::goTargetChooseViewController(nav, request);
}

void ChatTextInput::forwardInTurn(QList<CVXMessage::Ptr> batch, qsizetype next, const TargetPtr& target, bool failed)
{
    if (next >= batch.size()) {
        if (!failed)
            IMClientUi::current().showToastInfo(kForwardDone());
        return;
    }
    // The next one leaves once this one has: the peer gets them in order.
    const CVXMessage::Ptr message = batch.at(next);
    std::weak_ptr<bool> alive = alive_;
    forward(message, target->targetChatType, target->targetId, target->targetName,
        [this, alive, batch = std::move(batch), next, target, failed](int code) mutable {
            if (alive.lock())
                forwardInTurn(std::move(batch), next + 1, target, failed || code != 0);
        });
}

void ChatTextInput::reSend(const CVXMessage::Ptr& message)
{
    reSend(false, message, chatType_, toId_, toName_, nullptr);
}

void ChatTextInput::forward(
    const CVXMessage::Ptr& message, int chatType, const QString& toId, const QString& toName, Done done)
{
    reSend(true, message, chatType, toId, toName, std::move(done));
}

void ChatTextInput::reSend(
    bool forward, const CVXMessage::Ptr& message, int chatType, const QString& toId, const QString& toName, Done done)
{
    const QString word = forward ? kWordForward() : kWordResend();
    // Every refusal is reported too, so a batch of forwards goes on.
    auto refuse = [&done](const QString& alert) {
        IMClientUi::current().showAlertWarn(alert);
        if (done)
            done(-1);
    };
    if (!message || (!forward && !message->isOutgoing())) {
        refuse(kIncomplete().arg(word));
        return;
    }
    const QString originalFp = message->fingerPrintOfProtocal;
    // A resend is for a message that failed: one delivered or still in flight
    // would reach the peer twice, and so would a second resend of it, also
    // after the chat was opened again (the mark is stored with the message).
    // A resend that fails in turn leaves its own failed message to resend.
    if (!forward && (message->sendStatus != 2 || message->resent)) {
        Log::warn(QStringLiteral("消息 %1 不需要重发（状态 %2）").arg(originalFp).arg(message->sendStatus));
        return;
    }
    const int chatOfMessage = chatType_;
    auto markResent = [forward, message, chatOfMessage] {
        if (forward)
            return;
        if (const auto provider = MessagesProvider::getMessageProiderInstance(chatOfMessage))
            provider->markResent(message);
        else
            message->resent = true;
    };
    auto finish = [done = std::move(done)](int code) {
        if (done)
            done(code);
    };
    switch (message->msgType) {
    case 0:
        markResent();
        // A forwarded text carries no quote and no mentions of this chat; a
        // resent one keeps the quote it had.
        sendText(message->text, chatType, toId, toName,
            forward || message->quote_fp.isEmpty() ? std::nullopt : std::optional<QuoteMeta>(message->quoteMeta()), {},
            std::move(finish));
        return;
    case 1:
        if (sendImageFile) {
            markResent();
            sendImageFile(message->text, chatType, toId, toName, forward,
                // text-check: allow (log tag)
                forward ? QStringLiteral("图片消息转发") : QStringLiteral("图片消息重发"), std::move(finish));
            return;
        }
        break;
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
        break;
    case 10:
        // A paid red packet whose message failed goes out again, the same
        // packet under a new fingerprint; it is never forwarded.
        if (forward) {
            refuse(kUnsupportedKind().arg(word).arg(message->msgType));
            return;
        }
        break;
    default:
        refuse(kUnsupportedKind().arg(word).arg(message->msgType));
        return;
    }
    // The media of these kinds already lie on the server (a forward, or a
    // resend after the upload): the same content goes out under a new
    // fingerprint, as a new message of the target chat.
    if (!forward && (message->msgType == 1 || message->msgType == 2 || message->msgType == 5 || message->msgType == 6)
        && message->sendStatusSecondary != 0 && message->sendStatusSecondary != 3) {
        IMClientUi::current().showAlertWarn(kUnsupportedKind().arg(word).arg(message->msgType));
        return;
    }
    markResent();
    ChatSendFlow::Request request;
    request.family = familyOf(chatType);
    request.msgType = message->msgType;
    request.toId = toId;
    request.toName = toName;
    request.content = message->text;
    request.fp = Protocal::genFingerPrint();
    const int kind = message->msgType;
    const QString content = message->text;
    request.makeModel = [kind, content](const QString& fp) {
        auto model = kind == 10 ? CVXMessage::createChatMsgEntity_OUTGO_REDPACKET(content, fp)
                                : CVXMessage::createChatMsgEntity_OUTGO_TEXT(content, fp);
        model->msgType = kind;
        model->sendStatusSecondary = 0; // nothing to upload
        return model;
    };
    ChatSendFlow::send(std::move(request), [finish = std::move(finish)](const QVariant&, const QVariant& second) {
        finish(ChatSendFlow::resultCode(second));
    });
}
