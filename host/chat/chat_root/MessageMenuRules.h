#pragma once
// The decisions of a message's long-press menu and of multi-select mode, kept
// apart from the widgets: which items a message gets, the revoke window, and
// the ticked messages with the texts that count them. Main thread.
#include "app/LanguageManager.h"
#include "im/store/CVXMessage.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct MessageMenuRules {
    enum class Action { Copy, Revoke, Delete, Forward, Quote, MultiSelect };

    // The menu of a message in display order; canRevoke is the screen's
    // revoke rule (a group screen widens it).
    static QList<Action> menuFor(const CVXMessage& message, bool canRevoke);
    static QString title(Action action);
    // The object name of an item's entry in the menu ("chat.menu.copy" ...).
    static QString objectName(Action action);

    // Younger than the revoke window at now (a message without date is not).
    static bool isNotTimeoutForRevoke(const CVXMessage& message, const QDateTime& now);
    // One-to-one chats: an own delivered message with a fingerprint, young enough.
    static bool canRevoke(const CVXMessage* message, const QDateTime& now);
    // Groups: the owner revokes any message that is no notice; others as above.
    static bool canRevokeInGroup(const CVXMessage* message, bool isGroupOwner, const QDateTime& now);
};

// The messages ticked in multi-select mode, in the order they were ticked.
class MultiSelection {
public:
    enum class Mark { None, Unticked, Ticked, Disabled };

    static QString kNothing()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_selection_none"));
    }
    static QString kCount()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_selection_count"));
    }

    bool isActive() const { return active_; }
    // Starts the mode, with the pressed message ticked when it can be.
    void enter(const CVXMessage::Ptr& pressed);
    void exit();
    // Ticks or unticks a message that can be forwarded; false for one that cannot.
    bool toggle(const CVXMessage::Ptr& message);
    bool contains(const CVXMessage& message) const;
    const QList<CVXMessage::Ptr>& messages() const { return ticked_; }
    int count() const { return int(ticked_.size()); }
    QString title() const { return ticked_.isEmpty() ? kNothing() : kCount().arg(ticked_.size()); }
    // How a row's check box looks (None outside the mode and for notices).
    Mark markFor(const CVXMessage& message) const;

private:
    bool active_ = false;
    QList<CVXMessage::Ptr> ticked_;
};
