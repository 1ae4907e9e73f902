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
#include "ui/HostPalette.h"

#include <QEasingCurve>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVariantAnimation>
#include <cmath>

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
// Its black deepens with the sheet's showing (0 hidden, 1 shown).
class DeleteSheetBackdrop : public QWidget {
public:
    DeleteSheetBackdrop(QWidget* parent, std::function<void()> onTap)
        : QWidget(parent)
        , onTap_(std::move(onTap))
    {
        setObjectName(QStringLiteral("chat.deleteSheet"));
    }
    void setShown(double shown)
    {
        shown_ = shown;
        update();
    }
    double shown() const { return shown_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor dim = hostpalette::black;
        dim.setAlphaF(0.4 * shown_);
        p.fillRect(rect(), dim);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (childAt(event->position().toPoint()) == nullptr && onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
    double shown_ = 0;
};

// A sheet button: clear, with its highlighted background drawn from a
// picture while pressed.
class DeleteSheetButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    QImage highlighted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (isDown() && !highlighted.isNull()) {
            QPainter p(this);
            p.drawImage(rect(), highlighted);
        }
        QPushButton::paintEvent(event);
    }
};

// The curves of the sheet's moves: ease-out to show, ease-in to close.
QEasingCurve bezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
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
        BasicTool::showAlertWarn(kNoMessage(), &screen_);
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
    // A failure told here is remembered with the revoke: should the server
    // acknowledge it after all, the person hears that it went through.
    progress_ = std::make_unique<MessageRevokingProgess>(screen_.view(), [](const QString& failed) {
        if (const auto revokes = IMClientManager::sharedInstance().getMessageRevokingManager())
            revokes->revokeToldFailed(failed);
    });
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

QPushButton* ChatMessageRemoval::createDeleteSheetButton(
    const QString& title, const QColor& color, const QRect& frame, bool bold)
{
    auto* button = new DeleteSheetButton(title);
    button->setGeometry(frame);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                         "font-size: 17px; font-weight: %2; }")
            .arg(color.name(), bold ? QStringLiteral("bold") : QStringLiteral("normal")));
    button->highlighted = deleteSheetImageWithColor(hostpalette::chat::sheetPressed);
    return button;
}

QImage ChatMessageRemoval::deleteSheetImageWithColor(const QColor& color)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

void ChatMessageRemoval::processMessageDelete(int chatType, const CVXMessage::Ptr& message, const QString& forId)
{
    QWidget* view = screen_.view();
    if (!message || !view->isVisible())
        return;
    QWidget* window = view->window();
    if (auto* app = qobject_cast<ApplicationWindow*>(window))
        window = app->contentView();
    // A sheet still closing goes at once.
    delete sheet_;
    const bool own = message->isOutgoing();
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
    // Just below the bottom edge until it slides up.
    container->setGeometry(0, window->height(), width, containerHeight);
    auto* card = new QWidget(container);
    card->setObjectName(QStringLiteral("chat.deleteSheet.card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        hostpalette::sheet(QStringLiteral("#chat\\.deleteSheet\\.card { background: @white; border-radius: 14px; }")));
    card->setGeometry(10, 0, width - 20, int(cardHeight));
    auto* title = new QLabel(kSheetTitle(), card);
    title->setGeometry(0, 0, width - 20, 42);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 13px; color: @grey60;")));
    auto hairline = [&](int y) {
        auto* line = new QWidget(card);
        line->setAttribute(Qt::WA_StyledBackground);
        line->setStyleSheet(hostpalette::sheet(QStringLiteral("background: @grey94;")));
        line->setGeometry(0, y, width - 20, 1);
    };
    // Both delete buttons carry what names the message; the one for
    // everyone also the message.
    auto carry = [&](QPushButton* button) {
        button->setProperty("chatType", chatType);
        button->setProperty("fpForMessage", message->fingerPrintOfProtocal);
        button->setProperty("forId", forId);
    };
    hairline(42);
    QPushButton* me
        = createDeleteSheetButton(kDeleteMe(), hostpalette::chat::sheetText, QRect(0, 43, width - 20, 56), false);
    me->setParent(card);
    me->setObjectName(QStringLiteral("chat.deleteSheet.me"));
    carry(me);
    connect(me, &QPushButton::clicked, this, [this, me] { deleteSheetDeleteMeTapped(me); });
    if (own) {
        hairline(98);
        QPushButton* all = createDeleteSheetButton(
            kDeleteAll(), hostpalette::chat::sheetDanger, QRect(0, 99, width - 20, 56), false);
        all->setParent(card);
        all->setObjectName(QStringLiteral("chat.deleteSheet.all"));
        carry(all);
        all->setProperty("message", QVariant::fromValue(message));
        connect(all, &QPushButton::clicked, this, [this, all] { deleteSheetDeleteAllTapped(all); });
    }
    auto* cancelCard = new QWidget(container);
    cancelCard->setObjectName(QStringLiteral("chat.deleteSheet.cancelCard"));
    cancelCard->setAttribute(Qt::WA_StyledBackground);
    cancelCard->setStyleSheet(hostpalette::sheet(
        QStringLiteral("#chat\\.deleteSheet\\.cancelCard { background: @white; border-radius: 14px; }")));
    cancelCard->setGeometry(10, int(cardHeight) + 8, width - 20, 56);
    QPushButton* cancel
        = createDeleteSheetButton(kCancel(), hostpalette::chat::sheetText, QRect(0, 0, width - 20, 56), true);
    cancel->setParent(cancelCard);
    cancel->setObjectName(QStringLiteral("chat.deleteSheet.cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { dismissDeleteSheet(); });
    backdrop->show();
    backdrop->raise();
    sheet_ = backdrop;
    animateDeleteSheet(true);
}

void ChatMessageRemoval::animateDeleteSheet(bool show)
{
    auto* backdrop = static_cast<DeleteSheetBackdrop*>(sheet_.data());
    auto* container = backdrop->findChild<QWidget*>(QStringLiteral("chat.deleteSheet.container"));
    // Owned by the backdrop: a sheet that goes ends its move.
    auto* move = new QVariantAnimation(backdrop);
    move->setObjectName(QStringLiteral("chat.deleteSheet.animation"));
    move->setStartValue(backdrop->shown());
    move->setEndValue(show ? 1.0 : 0.0);
    move->setDuration(show ? 300 : 250);
    move->setEasingCurve(show ? bezier(0, 0, 0.58, 1) : bezier(0.42, 0, 1, 1));
    connect(move, &QVariantAnimation::valueChanged, backdrop, [backdrop, container](const QVariant& value) {
        const double shown = value.toDouble();
        backdrop->setShown(shown);
        container->move(0, int(std::lround(backdrop->height() - shown * container->height())));
    });
    if (!show) {
        QPointer<QWidget> sheet = backdrop;
        connect(move, &QVariantAnimation::finished, this, [this, sheet] {
            if (!sheet)
                return;
            sheet->hide();
            sheet->deleteLater();
            if (sheet_ == sheet)
                sheet_ = nullptr;
        });
    }
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void ChatMessageRemoval::dismissDeleteSheet()
{
    if (!sheet_ || sheet_->testAttribute(Qt::WA_TransparentForMouseEvents))
        return;
    // Closing: no second tap reaches it while it slides away.
    sheet_->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QVariantAnimation* running : sheet_->findChildren<QVariantAnimation*>())
        running->stop();
    animateDeleteSheet(false);
}

void ChatMessageRemoval::deleteSheetDeleteMeTapped(QPushButton* button)
{
    dismissDeleteSheet();
    processMessageDeleteImpl(button->property("chatType").toInt(), button->property("fpForMessage").toString(),
        button->property("forId").toString());
}

void ChatMessageRemoval::deleteSheetDeleteAllTapped(QPushButton* button)
{
    const int chatType = button->property("chatType").toInt();
    const QString forId = button->property("forId").toString();
    const QString fp = button->property("fpForMessage").toString();
    const auto message = button->property("message").value<CVXMessage::Ptr>();
    dismissDeleteSheet();
    // The message goes here once the command that deletes it everywhere has
    // left: one that could not be sent (no link, not in the group) would
    // leave it with the others while it looked deleted for everyone, so it
    // stays to be deleted again.
    QPointer<ChatMessageRemoval> self(this);
    doDeleteForAll(chatType, message, forId, [self, chatType, fp, forId](bool sent) {
        if (self && sent)
            self->processMessageDeleteImpl(chatType, fp, forId);
    });
}

void ChatMessageRemoval::doDeleteForAll(
    int chatType, const CVXMessage::Ptr& message, const QString& forId, std::function<void(bool)> sent)
{
    const auto tell = [&sent](bool left) {
        if (sent)
            sent(left);
    };
    const QString fpForMessage = message ? fingerprintNaming(chatType, *message) : QString();
    if (fpForMessage.isEmpty()) {
        Log::warn(QStringLiteral("【删除消息】消息没有指纹，不发送删除指令"));
        tell(true);
        return;
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me) {
        tell(true);
        return;
    }
    const RevokedMeta meta = RevokedMeta::initWith(me->user_uid(), me->getNickNameWithRemark(), fpForMessage);
    const QString fpForCmd = Protocal::genFingerPrint();
    const auto done = [sent](const QVariant&, const QVariant& code) {
        if (sent)
            sent(code.toInt() == 0);
    };
    switch (chatType) {
    case 0:
        MessageSender::sendDeleteForAllMessageAsync(fpForCmd, forId, meta, done);
        break;
    case 1:
        TMessageSender::sendDeleteForAllMessageAsync(fpForCmd, forId, QString(), meta, done);
        break;
    case 2:
        GMessageSender::sendDeleteForAllMessageAsync(fpForCmd, forId, meta, done);
        break;
    default:
        Log::warn(QStringLiteral("【删除消息】无效的chatType=%1").arg(chatType));
        tell(true);
        break;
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
