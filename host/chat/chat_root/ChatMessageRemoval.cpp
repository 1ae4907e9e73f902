#include "chat/chat_root/ChatMessageRemoval.h"

#include "chat/ChatRootViewController.h"
#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserEntity.h"
#include "im/client/GMessageSender.h"
#include "im/client/IMClientManager.h"
#include "im/client/MessageRevokingManager.h"
#include "im/client/MessageSender.h"
#include "im/client/TMessageSender.h"
#include "im/core/Protocal.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/GroupsMessagesProvider.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "ui/ApplicationWindow.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {
// The recent-chats row type of a chat type.
int alarmTypeOf(int chatType)
{
    return chatType == 0 ? 4 : chatType == 1 ? 8 : 10;
}

QString fingerprintNaming(int chatType, const CVXMessage& m)
{
    return chatType == 2 ? m.fingerPrintOfParent : m.fingerPrintOfProtocal;
}

// The full-window backdrop: a tap on it (not on the sheet) closes the sheet.
class DeleteSheetBackdrop : public QWidget {
public:
    DeleteSheetBackdrop(QWidget* parent, std::function<void()> onTap)
        : QWidget(parent)
        , onTap_(std::move(onTap))
    {
        setObjectName(QStringLiteral("chat.deleteSheet"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#chat\\.deleteSheet { background: rgba(0, 0, 0, 102); }"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (childAt(event->position().toPoint()) == nullptr && onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

QPushButton* createDeleteSheetButton(QWidget* parent, const QString& title, const QColor& color, const QRect& frame,
    bool bold, const QString& name)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                         "font-size: 17px; font-weight: %2; } "
                                         "QPushButton:pressed { background: rgba(0, 0, 0, 13); }")
                              .arg(color.name(), bold ? QStringLiteral("bold") : QStringLiteral("normal")));
    return button;
}
} // namespace

ChatMessageRemoval::ChatMessageRemoval(ChatRootViewController& screen)
    : screen_(screen)
{
    QPointer<ChatMessageRemoval> weak(this);
    NotificationCenterFactory::revokeCMDRecieved_ADD(this, [weak](const Notification& n) {
        if (!weak)
            return;
        const QVariant object = NotificationCenterFactory::postedObject(n);
        if (!object.canConvert<RevokeCMDRecievedDTO>()) {
            Log::warn(QStringLiteral("【消息撤回】撤回指令送达的通知没有内容"));
            return;
        }
        const auto dto = object.value<RevokeCMDRecievedDTO>();
        weak->revokeCMDRecievedComplete(dto.fpForRevokeCMD, dto.fpForRMessage);
    });
}

ChatMessageRemoval::~ChatMessageRemoval()
{
    NotificationCenterFactory::revokeCMDRecieved_REMOVE(this);
    delete sheet_;
}

void ChatMessageRemoval::doMessageRevokeImpl(const CVXMessage::Ptr& message)
{
    const int type = screen_.chatType();
    if (type < 0 || type > 2)
        return;
    processMessageRevoke(type, message, screen_.toId(), type == 1 ? screen_.toName() : QString());
}

void ChatMessageRemoval::doMessageDeleteImpl(const CVXMessage::Ptr& message)
{
    const int type = screen_.chatType();
    if (type >= 0 && type <= 2)
        processMessageDelete(type, message, screen_.toId());
}

void ChatMessageRemoval::processMessageRevoke(
    int chatType, const CVXMessage::Ptr& message, const QString& toId, const QString& toName)
{
    if (!message) {
        BasicTool::showAlertWarn(kNoMessage, &screen_);
        return;
    }
    if (chatType < 0 || chatType > 2) {
        Log::warn(QStringLiteral("【消息撤回】无效的chatType=%1，撤回指令不发送").arg(chatType));
        return;
    }
    // Without a local user no command can be made: nothing is shown that
    // would only end in its time-out.
    if (!IMClientManager::sharedInstance().localUserInfo())
        return;
    const auto revokes = IMClientManager::sharedInstance().getMessageRevokingManager();
    if (!revokes)
        return;
    // The manager checks the right (the window; in groups also the owner),
    // registers the revoke and sends its command.
    if (revokes->startRevoke(chatType, message, toId, toName))
        showMessageRevokingProgess(fingerprintNaming(chatType, *message));
}

void ChatMessageRemoval::showMessageRevokingProgess(const QString& fp)
{
    if (progress_)
        progress_->hide(true, QString());
    progress_ = std::make_unique<MessageRevokingProgess>(screen_.view());
    progress_->show(fp);
}

void ChatMessageRemoval::hideMessageRevokingProgess(const QString& fp)
{
    if (progress_)
        progress_->hide(false, fp);
    progress_.reset();
}

void ChatMessageRemoval::revokeCMDRecievedComplete(const QString& fpForRevokeCMD, const QString& fpForRMessage)
{
    Log::info(QStringLiteral("【消息撤回】撤回指令%1已送达").arg(fpForRevokeCMD));
    // Another screen's revoke leaves this screen's dialog alone.
    if (progress_ && progress_->fpForMessage() == fpForRMessage)
        hideMessageRevokingProgess(fpForRMessage);
    screen_.refreshCollectionView();
}

void ChatMessageRemoval::processMessageDelete(int chatType, const CVXMessage::Ptr& message, const QString& forId)
{
    QWidget* view = screen_.view();
    if (!message || !view->isVisible())
        return;
    QWidget* window = view->window();
    if (auto* app = qobject_cast<ApplicationWindow*>(window))
        window = app->contentView();
    dismissDeleteSheet();
    const bool own = message->isOutgoing();
    const QString fp = message->fingerPrintOfProtocal;
    QPointer<ChatMessageRemoval> weak(this);
    auto* backdrop = new DeleteSheetBackdrop(window, [weak] {
        if (weak)
            weak->dismissDeleteSheet();
    });
    backdrop->setGeometry(window->rect());
    const int width = window->width();
    const double cardHeight = own ? kOwnCardHeight : kOtherCardHeight;
    const int bottomInset = int(BasicTool::getSafeAreaInsets_bottom());
    const int containerHeight = int(cardHeight + 8 + 56 + 10 + bottomInset);
    auto* container = new QWidget(backdrop);
    container->setObjectName(QStringLiteral("chat.deleteSheet.container"));
    container->setGeometry(0, window->height() - containerHeight, width, containerHeight);
    auto* card = new QWidget(container);
    card->setObjectName(QStringLiteral("chat.deleteSheet.card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#chat\\.deleteSheet\\.card { background: white; border-radius: 14px; }"));
    card->setGeometry(10, 0, width - 20, int(cardHeight));
    auto* title = new QLabel(kSheetTitle, card);
    title->setGeometry(0, 0, width - 20, 42);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 13px; color: rgb(153, 153, 153);"));
    auto hairline = [&](int y) {
        auto* line = new QWidget(card);
        line->setAttribute(Qt::WA_StyledBackground);
        line->setStyleSheet(QStringLiteral("background: rgb(240, 240, 240);"));
        line->setGeometry(0, y, width - 20, 1);
    };
    hairline(42);
    QPushButton* me = createDeleteSheetButton(card, kDeleteMe, QColor::fromRgbF(0.2, 0.2, 0.2),
        QRect(0, 43, width - 20, 56), false, QStringLiteral("chat.deleteSheet.me"));
    connect(me, &QPushButton::clicked, this, [this, chatType, fp, forId] {
        dismissDeleteSheet();
        processMessageDeleteImpl(chatType, fp, forId);
    });
    if (own) {
        hairline(98);
        QPushButton* all = createDeleteSheetButton(card, kDeleteAll, QColor::fromRgbF(1, 0.23, 0.19),
            QRect(0, 99, width - 20, 56), false, QStringLiteral("chat.deleteSheet.all"));
        connect(all, &QPushButton::clicked, this, [this, chatType, message, fp, forId] {
            dismissDeleteSheet();
            doDeleteForAll(chatType, message, forId);
            processMessageDeleteImpl(chatType, fp, forId);
        });
    }
    auto* cancelCard = new QWidget(container);
    cancelCard->setObjectName(QStringLiteral("chat.deleteSheet.cancelCard"));
    cancelCard->setAttribute(Qt::WA_StyledBackground);
    cancelCard->setStyleSheet(QStringLiteral("#chat\\.deleteSheet\\.cancelCard { background: white; border-radius: 14px; }"));
    cancelCard->setGeometry(10, int(cardHeight) + 8, width - 20, 56);
    QPushButton* cancel = createDeleteSheetButton(cancelCard, kCancel, QColor::fromRgbF(0.2, 0.2, 0.2),
        QRect(0, 0, width - 20, 56), true, QStringLiteral("chat.deleteSheet.cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { dismissDeleteSheet(); });
    backdrop->show();
    backdrop->raise();
    sheet_ = backdrop;
}

void ChatMessageRemoval::dismissDeleteSheet()
{
    if (sheet_) {
        sheet_->hide();
        sheet_->deleteLater();
        sheet_ = nullptr;
    }
}

void ChatMessageRemoval::doDeleteForAll(int chatType, const CVXMessage::Ptr& message, const QString& forId)
{
    const QString fpForMessage = message ? fingerprintNaming(chatType, *message) : QString();
    if (fpForMessage.isEmpty()) {
        Log::warn(QStringLiteral("【删除消息】消息没有指纹，不发送删除指令"));
        return;
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me)
        return;
    const RevokedMeta meta = RevokedMeta::initWith(me->user_uid(), me->getNickNameWithRemark(), fpForMessage);
    const QString fpForCmd = Protocal::genFingerPrint();
    switch (chatType) {
    case 0: MessageSender::sendDeleteForAllMessageAsync(fpForCmd, forId, meta, {}); break;
    case 1: TMessageSender::sendDeleteForAllMessageAsync(fpForCmd, forId, QString(), meta, {}); break;
    case 2: GMessageSender::sendDeleteForAllMessageAsync(fpForCmd, forId, meta, {}); break;
    default: Log::warn(QStringLiteral("【删除消息】无效的chatType=%1").arg(chatType)); break;
    }
}

void ChatMessageRemoval::processMessageDeleteImpl(int chatType, const QString& fp, const QString& forId)
{
    IMClientManager& im = IMClientManager::sharedInstance();
    std::shared_ptr<MessagesProvider> provider;
    if (chatType == 0 || chatType == 1)
        provider = im.getMessagesProvider();
    else if (chatType == 2)
        provider = im.getGroupsMessagesProvider();
    if (!provider) {
        Log::warn(QStringLiteral("【删除消息】无效的chatType=%1").arg(chatType));
        return;
    }
    const RemoveResult result = provider->removeMessage(forId, fp, true);
    if (!result.deletedSucess)
        return;
    if (result.last) {
        const CVXMessage::Ptr previous = result.previousDeletedMessage;
        if (const auto alarms = im.getAlarmsProvider())
            alarms->updateAlarmContentAndTime(alarmTypeOf(chatType), forId,
                previous ? CVXMessage::parseMessageContentPreview(previous->text, previous->msgType) : QString(),
                previous ? Clock::current().now() : QDateTime(), true);
        return;
    }
    if (result.deletedMessage && result.deletedMessage->showTopTime && result.behindDeletedMessage) {
        result.behindDeletedMessage->showTopTime = true;
        screen_.cellDelegate()->forgetAll();
        screen_.refreshCollectionView();
    }
}
