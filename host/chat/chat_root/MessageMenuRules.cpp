#include "chat/chat_root/MessageMenuRules.h"

#include "app/LanguageManager.h"
#include "im/client/MessageRevokingManager.h"

QList<MessageMenuRules::Action> MessageMenuRules::menuFor(const CVXMessage& m, bool canRevoke)
{
    QList<Action> items;
    if (m.msgType == 0)
        items << Action::Copy;
    if (canRevoke)
        items << Action::Revoke;
    if (!m.isControl())
        items << Action::Delete;
    if (m.isForwardEnabled())
        items << Action::Forward;
    if (m.isQuoteEnabled())
        items << Action::Quote;
    if (!m.isControl())
        items << Action::MultiSelect;
    return items;
}

QString MessageMenuRules::title(Action action)
{
    switch (action) {
    case Action::Copy:
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_menu_copy"));
    case Action::Revoke:
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_menu_revoke"));
    case Action::Delete:
        return LanguageManager::sharedManager().localizedString(QStringLiteral("general_delete"));
    case Action::Forward:
        return LanguageManager::sharedManager().localizedString(QStringLiteral("general_forward"));
    case Action::Quote:
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_menu_quote"));
    case Action::MultiSelect:
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_menu_multi_select"));
    }
    return {};
}

QString MessageMenuRules::objectName(Action action)
{
    switch (action) {
    case Action::Copy:
        return QStringLiteral("chat.menu.copy");
    case Action::Revoke:
        return QStringLiteral("chat.menu.revoke");
    case Action::Delete:
        return QStringLiteral("chat.menu.delete");
    case Action::Forward:
        return QStringLiteral("chat.menu.forward");
    case Action::Quote:
        return QStringLiteral("chat.menu.quote");
    case Action::MultiSelect:
        return QStringLiteral("chat.menu.multiSelect");
    }
    return {};
}

bool MessageMenuRules::isNotTimeoutForRevoke(const CVXMessage& m, const QDateTime& now)
{
    return MessageRevokingManager::isNotTimeoutForRevoke(m, now);
}

bool MessageMenuRules::canRevoke(const CVXMessage* m, const QDateTime& now)
{
    return m && m->isRevokeEnabled() && !m->fingerPrintOfProtocal.isEmpty() && isNotTimeoutForRevoke(*m, now);
}

bool MessageMenuRules::canRevokeInGroup(const CVXMessage* m, bool isGroupOwner, const QDateTime& now)
{
    if (!m || m->isControl() || m->fingerPrintOfProtocal.isEmpty())
        return false;
    if (isGroupOwner)
        return true;
    return m->isOutgoing() && isNotTimeoutForRevoke(*m, now);
}

void MultiSelection::enter(const CVXMessage::Ptr& pressed)
{
    active_ = true;
    ticked_.clear();
    if (pressed && pressed->isForwardEnabled())
        ticked_.append(pressed);
}

void MultiSelection::exit()
{
    active_ = false;
    ticked_.clear();
}

bool MultiSelection::toggle(const CVXMessage::Ptr& message)
{
    if (!message || !message->isForwardEnabled())
        return false;
    if (!ticked_.removeOne(message))
        ticked_.append(message);
    return true;
}

bool MultiSelection::contains(const CVXMessage& message) const
{
    for (const CVXMessage::Ptr& m : ticked_)
        if (m.get() == &message)
            return true;
    return false;
}

MultiSelection::Mark MultiSelection::markFor(const CVXMessage& message) const
{
    if (!active_ || message.isControl())
        return Mark::None;
    if (!message.isForwardEnabled())
        return Mark::Disabled;
    return contains(message) ? Mark::Ticked : Mark::Unticked;
}
