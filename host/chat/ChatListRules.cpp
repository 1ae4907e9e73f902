#include "chat/ChatListRules.h"

#include "app/LanguageManager.h"

#include <QRegularExpression>

void UnreadBalloon::setUnreadCount(int count)
{
    count_ = std::max(count, 0);
}

QString UnreadBalloon::text() const
{
    const int n = getUnreadCount();
    return QStringLiteral("%1%2")
        .arg(std::min(n, 99))
        .arg(n > 99 ? LanguageManager::sharedManager().localizedString(QStringLiteral("chat_new_messages_many"))
                    : LanguageManager::sharedManager().localizedString(QStringLiteral("chat_new_messages")));
}

bool UnreadBalloon::readsBottom(double offsetY, double frameHeight, double contentHeight)
{
    return offsetY + frameHeight >= contentHeight - 20;
}

ChatListFollow::Action ChatListFollow::decide(
    const CVXMessage* message, bool changeAdded, int rows, bool lastRowVisible)
{
    if (!message)
        return Action::ReloadKeepPlace;
    if (message->isOutgoing())
        return Action::ReloadAndScroll;
    if (rows >= 2 && !lastRowVisible)
        return changeAdded ? Action::CountUnread : Action::Nothing;
    return Action::ReloadAndScroll;
}

QString ChatListFollow::claimedRedPacketId(const CVXMessage& m)
{
    // text-check: allow (matches the server's red-packet notice body)
    if (m.msgType != 90 || !m.text.contains(QStringLiteral("领取了")) || !m.text.contains(QStringLiteral("红包"))
        || !m.text.contains(u'|'))
        return {};
    // The id is the notice's last field: a nickname may hold "|" too.
    return m.text.section(u'|', -1).trimmed();
}

bool ChatImagesBrowser::isPlainFileName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_\\-][A-Za-z0-9_.\\-]{0,254}$"));
    return plain.match(name).hasMatch() && !name.contains(QStringLiteral(".."));
}

ChatImagesBrowser ChatImagesBrowser::make(const QList<CVXMessage::Ptr>& messages, const CVXMessage::Ptr& chosen,
    const QString& fileName, const std::function<QString(const QString&)>& localPathOf,
    const std::function<QString(const QString&)>& urlOf)
{
    ChatImagesBrowser browser;
    for (const CVXMessage::Ptr& m : messages) {
        if (!m || m->msgType != 1 || m->text.isEmpty() || !isPlainFileName(m->text))
            continue;
        Item item { m->text, localPathOf ? localPathOf(m->text) : QString(), urlOf ? urlOf(m->text) : QString(), m };
        if ((chosen && m == chosen) || m->text == fileName)
            browser.startIndex = int(browser.items.size());
        browser.items.append(item);
    }
    return browser;
}
