#pragma once
// The long-press menu of a chat's messages and multi-select mode: which items
// a row gets, what each does (copy, revoke, delete, forward, quote, tick), the
// check boxes, the title and the bottom bar while ticking, and forwarding the
// ticked messages in the order they were ticked. Revoke and delete go on in
// ChatMessageRemoval. Owned by the chat screen; main thread.
#include "app/LanguageManager.h"
#include "chat/chat_root/MessageMenuRules.h"

#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QPushButton>

class ChatRootViewController;

class ChatMessageActions : public QObject {
    Q_OBJECT
public:
    using Action = MessageMenuRules::Action;
    static QString kCopied() { return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_copied")); }
    static QString kNothingTicked()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_nothing_ticked"));
    }
    static constexpr double kMultiSelectInset = 36;

    explicit ChatMessageActions(ChatRootViewController& screen);
    ~ChatMessageActions() override;

    // A long press on a row's bubble: ticks it in multi-select mode, else
    // opens its menu (nothing when it has no item). Widget "chat.messageMenu".
    void didLongPressRow(int row);
    QMenu* menu() const { return menu_; }
    // What the open menu points at, in the list's viewport: the row's bubble
    // area for a message row, else the row.
    QRect menuTargetRect() const { return menuTarget_; }
    int selectedIndexPathForMenu() const { return selectedRow_; }
    // The menu closed: no row is selected any more.
    void didReceiveMenuWillHide();
    // The edit-menu answers: the six actions with a row selected, paste
    // without one while the clipboard holds text.
    bool canPerformAction(Action action) const;
    bool canPaste() const;
    void paste();
    // A long press where no row is selected: the screen's own menu, which
    // offers "粘贴" while the clipboard holds text (nothing shows otherwise).
    void showEditMenu(const QPointF& pointInList);
    void perform(Action action);

    // Multi-select mode. Widgets: "chat.multiSelect.cancelNav",
    // "chat.multiSelect.toolbar", "chat.multiSelect.forward" (1001),
    // "chat.multiSelect.count" (1002), "chat.multiSelect.cancel" (1003).
    bool multiSelectMode() const { return selection_.isActive(); }
    const QList<CVXMessage::Ptr>& multiSelectedMessages() const { return selection_.messages(); }
    const MultiSelection& selection() const { return selection_; }
    void enterMultiSelectMode(const CVXMessage::Ptr& pressed);
    void exitMultiSelectMode();
    void toggleMultiSelectMessage(const CVXMessage::Ptr& message);
    // A tap anywhere on a row in multi-select mode ticks it; true when the
    // mode took the tap.
    bool onMultiSelectCellTap(int row);
    // A tap on a row's check box ticks or unticks its message (one that
    // cannot be forwarded stays grey and unticked).
    void onCheckboxTap(const CVXMessage::Ptr& message);
    // How a row's check box shows: none outside the mode or for a notice,
    // ticked, empty, or grey for a message that cannot be forwarded.
    MultiSelection::Mark setupMultiSelectCheckboxOnCell(const CVXMessage& message) const
    {
        return selection_.markFor(message);
    }
    void doMultiSelectForward();
    QWidget* multiSelectToolbar() const { return toolbar_; }
    // The screen shows again: a multi-forward's chooser has closed.
    void screenDidAppear();

protected:
    // The toolbar keeps its width and its place at the bottom of the screen.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeToolbar();
    // A new menu on the screen, pointed at target (in the list's viewport);
    // the row is dropped once it hides.
    QMenu* openMenu(const QRect& target);
    void popupMenu();
    CVXMessage::Ptr selectedMessage(const char* action) const;
    void doMesssageCopy();
    void doMessageRevoke();
    void doMessageDelete();
    void doMessageForward();
    void doMessageQuote();
    void doMessageMultiSelect();
    void updateMultiSelectNavTitle();
    void showMultiSelectToolbar();
    void updateMultiSelectToolbar();
    void hideMultiSelectToolbar();
    void relayoutRows();

    ChatRootViewController& screen_;
    int selectedRow_ = -1;
    QRect menuTarget_;
    QPointer<QMenu> menu_;
    MultiSelection selection_;
    QPointer<QWidget> toolbar_;
    QPointer<QPushButton> forwardButton_;
    QPointer<QLabel> countLabel_;
    QPointer<QWidget> navCancel_;
    // A multi-forward's chooser is open; the mode ends when it closes.
    bool awaitingForwardClose_ = false;
};
