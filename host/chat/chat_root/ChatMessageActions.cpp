#include "chat/chat_root/ChatMessageActions.h"

#include "app/LanguageManager.h"
#include "chat/ChatRootViewController.h"
#include "chat/chat_root/ChatMessageRemoval.h"
#include "chat/chat_root/ChatTextInput.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/messages/views/CVXMessagesComposerTextView.h"
#include "im/base/BasicTool.h"
#include "im/client/IMClientUi.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "ui/HostPalette.h"
#include "ui/Toast.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace {
const QString kGreen = hostpalette::css(hostpalette::emerald39);
} // namespace

ChatMessageActions::ChatMessageActions(ChatRootViewController& screen)
    : screen_(screen)
{
}

ChatMessageActions::~ChatMessageActions()
{
    delete menu_;
    delete toolbar_;
    delete navCancel_;
}

void ChatMessageActions::didLongPressRow(int row)
{
    if (multiSelectMode()) {
        toggleMultiSelectMessage(screen_.messageAtRow(row));
        return;
    }
    selectedRow_ = row;
    const CVXMessage::Ptr message = screen_.messageAtRow(row);
    if (!message) {
        Log::warn(QStringLiteral("长按的行 %1 没有消息").arg(row));
        return;
    }
    if (CVXMessagesInputArea* input = screen_.inputArea())
        input->composer()->clearFocus();
    const QList<Action> items = MessageMenuRules::menuFor(*message, screen_.messageCanBeRevoke(message));
    delete menu_;
    if (items.isEmpty())
        return;
    QListView* list = screen_.collectionView();
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    const QRect target = message->isControl() ? rect
                                              : screen_.cellDelegate()
                                                    ->geometryFor(*message, rect.width())
                                                    .messageBubbleContainer.toAlignedRect()
                                                    .translated(rect.topLeft());
    QMenu* menu = openMenu(target);
    for (Action action : items) {
        QAction* entry = menu->addAction(MessageMenuRules::title(action));
        entry->setObjectName(MessageMenuRules::objectName(action));
        connect(entry, &QAction::triggered, this, [this, action] { perform(action); });
    }
    popupMenu();
}

QMenu* ChatMessageActions::openMenu(const QRect& target)
{
    delete menu_;
    menuTarget_ = target;
    menu_ = new QMenu(screen_.view());
    menu_->setObjectName(QStringLiteral("chat.messageMenu"));
    connect(menu_, &QMenu::aboutToHide, this, [this] {
        // The action's trigger comes after the hide; the row is dropped then.
        QMetaObject::invokeMethod(this, [this] { didReceiveMenuWillHide(); }, Qt::QueuedConnection);
    });
    return menu_;
}

void ChatMessageActions::popupMenu()
{
    // Centred above its target, as the edit menu stands over a bubble; below
    // it when there is no room above in the list.
    QMenu* menu = menu_;
    const QSize size = menu->sizeHint();
    const int above = menuTarget_.top() - size.height();
    const QPoint top(menuTarget_.center().x() - size.width() / 2, above >= 0 ? above : menuTarget_.bottom() + 1);
    menu->popup(screen_.collectionView()->viewport()->mapToGlobal(top));
}

void ChatMessageActions::showEditMenu(const QPointF& pointInList)
{
    if (!canPaste())
        return;
    QMenu* menu = openMenu(QRect(pointInList.toPoint(), QSize(1, 1)));
    QAction* entry = menu->addAction(LanguageManager::sharedManager().localizedString(QStringLiteral("chat_paste")));
    entry->setObjectName(QStringLiteral("chat.menu.paste"));
    connect(entry, &QAction::triggered, this, [this] {
        if (canPaste())
            paste();
    });
    popupMenu();
}

void ChatMessageActions::didReceiveMenuWillHide()
{
    if (menu_)
        menu_->clear();
    selectedRow_ = -1;
}

bool ChatMessageActions::canPerformAction(Action) const
{
    return selectedRow_ >= 0;
}

bool ChatMessageActions::canPaste() const
{
    return selectedRow_ < 0 && !QApplication::clipboard()->text().isEmpty();
}

void ChatMessageActions::paste()
{
    if (CVXMessagesInputArea* input = screen_.inputArea())
        input->composer()->paste();
}

void ChatMessageActions::perform(Action action)
{
    switch (action) {
    case Action::Copy:
        doMesssageCopy();
        break;
    case Action::Revoke:
        doMessageRevoke();
        break;
    case Action::Delete:
        doMessageDelete();
        break;
    case Action::Forward:
        doMessageForward();
        break;
    case Action::Quote:
        doMessageQuote();
        break;
    case Action::MultiSelect:
        doMessageMultiSelect();
        break;
    }
}

CVXMessage::Ptr ChatMessageActions::selectedMessage(const char* action) const
{
    const CVXMessage::Ptr message = screen_.messageAtRow(selectedRow_);
    if (!message)
        Log::warn(QStringLiteral("%1：没有选中的消息（行 %2）").arg(QLatin1String(action)).arg(selectedRow_));
    return message;
}

void ChatMessageActions::doMesssageCopy()
{
    const CVXMessage::Ptr m = selectedMessage("doMesssageCopy");
    if (!m || m->msgType != 0)
        return;
    QApplication::clipboard()->setText(m->text);
    BasicTool::showUserDefintToast(kCopied(), screen_.view());
}

void ChatMessageActions::doMessageRevoke()
{
    if (const CVXMessage::Ptr m = selectedMessage("doMessageRevoke"))
        screen_.messageRemoval()->doMessageRevokeImpl(m);
}

void ChatMessageActions::doMessageDelete()
{
    if (const CVXMessage::Ptr m = selectedMessage("doMessageDelete"))
        screen_.messageRemoval()->doMessageDeleteImpl(m);
}

void ChatMessageActions::doMessageForward()
{
    const CVXMessage::Ptr m = selectedMessage("doMessageForward");
    if (!m || !screen_.textInput())
        return;
    screen_.automaticallyScrollsToMostRecentMessage_ignoreOnce = true;
    screen_.textInput()->chooseForwardTarget(screen_.navigationController(), m);
}

void ChatMessageActions::doMessageQuote()
{
    const CVXMessage::Ptr m = selectedMessage("doMessageQuote");
    ChatTextInput* input = screen_.textInput();
    if (!m || !input)
        return;
    input->quote4InputWrapper().doQuote(m);
    // The face board gives way to the keyboard.
    if (CVXMessagesInputArea* area = screen_.inputArea()) {
        area->hideBottomBox();
        area->composer()->setFocus();
    }
}

void ChatMessageActions::doMessageMultiSelect()
{
    if (const CVXMessage::Ptr m = selectedMessage("doMessageMultiSelect"))
        enterMultiSelectMode(m);
}

void ChatMessageActions::enterMultiSelectMode(const CVXMessage::Ptr& pressed)
{
    selection_.enter(pressed);
    if (!navCancel_) {
        // Over the title bar's back button, which stays hidden meanwhile.
        auto* back = screen_.view()->findChild<QPushButton*>(QStringLiteral("chat.back"));
        auto* cancel
            = new QPushButton(LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")),
                back ? back->parentWidget() : screen_.view());
        cancel->setObjectName(QStringLiteral("chat.multiSelect.cancelNav"));
        cancel->setFlat(true);
        cancel->setStyleSheet(
            hostpalette::sheet(QStringLiteral("QPushButton { color: @actionBlue; font-size: 17px; border: none; }")));
        cancel->setGeometry(back ? back->geometry() : QRect(0, 0, 60, 44));
        connect(cancel, &QPushButton::clicked, this, [this] { exitMultiSelectMode(); });
        if (back)
            back->hide();
        cancel->show();
        cancel->raise();
        navCancel_ = cancel;
    }
    updateMultiSelectNavTitle();
    showMultiSelectToolbar();
    relayoutRows();
}

void ChatMessageActions::exitMultiSelectMode()
{
    selection_.exit();
    awaitingForwardClose_ = false;
    if (navCancel_) {
        if (auto* back = screen_.view()->findChild<QPushButton*>(QStringLiteral("chat.back")))
            back->show();
        delete navCancel_;
    }
    screen_.refreshNavTitle();
    hideMultiSelectToolbar();
    relayoutRows();
}

void ChatMessageActions::relayoutRows()
{
    // The rows change width with the check boxes: measured again.
    screen_.cellDelegate()->forgetAll();
    screen_.collectionView()->doItemsLayout();
    screen_.refreshCollectionView();
}

void ChatMessageActions::toggleMultiSelectMessage(const CVXMessage::Ptr& message)
{
    if (!selection_.toggle(message))
        return;
    updateMultiSelectNavTitle();
    updateMultiSelectToolbar();
    screen_.refreshCollectionView();
}

bool ChatMessageActions::onMultiSelectCellTap(int row)
{
    if (!multiSelectMode())
        return false;
    toggleMultiSelectMessage(screen_.messageAtRow(row));
    return true;
}

void ChatMessageActions::onCheckboxTap(const CVXMessage::Ptr& message)
{
    toggleMultiSelectMessage(message);
}

void ChatMessageActions::updateMultiSelectNavTitle()
{
    const QString title = selection_.title();
    screen_.setTitle(title);
    if (auto* label = screen_.view()->findChild<QLabel*>(QStringLiteral("chat.title")))
        label->setText(title);
}

void ChatMessageActions::showMultiSelectToolbar()
{
    if (toolbar_)
        return;
    QWidget* view = screen_.view();
    const int bottomInset = int(BasicTool::getSafeAreaInsets_bottom());
    auto* bar = new QWidget(view);
    bar->setObjectName(QStringLiteral("chat.multiSelect.toolbar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(hostpalette::sheet(QStringLiteral("#chat\\.multiSelect\\.toolbar { background: @grey97; "
                                                         "border-top: 0.5px solid @grey82; }")));
    const int width = view->width();
    bar->setGeometry(0, view->height() - (bottomInset + 50), width, bottomInset + 50);
    view->installEventFilter(this);
    auto* cancel
        = new QPushButton(LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")), bar);
    cancel->setObjectName(QStringLiteral("chat.multiSelect.cancel"));
    cancel->setGeometry(12, 7, 64, 36);
    cancel->setStyleSheet(hostpalette::sheet(QStringLiteral("QPushButton { color: @grey20; background: @grey88; "
                                                            "border: none; border-radius: 8px; font-size: 15px; }")));
    connect(cancel, &QPushButton::clicked, this, [this] { exitMultiSelectMode(); });
    auto* forward
        = new QPushButton(LanguageManager::sharedManager().localizedString(QStringLiteral("general_forward")), bar);
    forward->setObjectName(QStringLiteral("chat.multiSelect.forward"));
    forward->setGeometry(width - 64 - 12, 7, 64, 36);
    connect(forward, &QPushButton::clicked, this, [this] { doMultiSelectForward(); });
    auto* count = new QLabel(bar);
    count->setObjectName(QStringLiteral("chat.multiSelect.count"));
    count->setGeometry(80, 0, width - 160, 50);
    count->setAlignment(Qt::AlignCenter);
    count->setStyleSheet(hostpalette::sheet(QStringLiteral("font-size: 14px; color: @grey40;")));
    toolbar_ = bar;
    forwardButton_ = forward;
    countLabel_ = count;
    bar->show();
    bar->raise();
    updateMultiSelectToolbar();
}

bool ChatMessageActions::eventFilter(QObject* watched, QEvent* event)
{
    if (toolbar_ && watched == toolbar_->parentWidget() && event->type() == QEvent::Resize)
        placeToolbar();
    return QObject::eventFilter(watched, event);
}

void ChatMessageActions::placeToolbar()
{
    QWidget* view = toolbar_->parentWidget();
    const int width = view->width();
    const int height = toolbar_->height();
    toolbar_->setGeometry(0, view->height() - height, width, height);
    forwardButton_->move(width - 64 - 12, 7);
    countLabel_->setGeometry(80, 0, width - 160, 50);
}

void ChatMessageActions::updateMultiSelectToolbar()
{
    if (!toolbar_)
        return;
    const bool any = selection_.count() > 0;
    forwardButton_->setEnabled(any);
    forwardButton_->setStyleSheet(hostpalette::sheet(
        QStringLiteral("QPushButton { color: @white; background: %1; border: none; border-radius: 8px; "
                       "font-size: 15px; font-weight: 500; } QPushButton:disabled { color: @whiteAlpha50; }"))
            .arg(any ? kGreen : hostpalette::css(hostpalette::grey80)));
    countLabel_->setText(selection_.title());
}

void ChatMessageActions::hideMultiSelectToolbar()
{
    if (toolbar_)
        toolbar_->parentWidget()->removeEventFilter(this);
    delete toolbar_;
}

void ChatMessageActions::doMultiSelectForward()
{
    if (selection_.count() == 0) {
        Toast::showText(kNothingTicked(), screen_.view());
        return;
    }
    ChatTextInput* input = screen_.textInput();
    if (!input)
        return;
    awaitingForwardClose_ = true;
    screen_.automaticallyScrollsToMostRecentMessage_ignoreOnce = true;
    QPointer<ChatMessageActions> self(this);
    input->chooseForwardTarget(screen_.navigationController(), selection_.messages(), [self] {
        // The hosted screen is closing: multi-select ends on the next turn.
        DispatchQueue::main().async([self] {
            if (self)
                self->exitMultiSelectMode();
        });
    });
}

void ChatMessageActions::screenDidAppear()
{
    if (awaitingForwardClose_)
        exitMultiSelectMode();
}
