#include "chat/chat_root/AtModel.h"

#include "chat/messages/views/CVXMessagesComposerTextView.h"

#include <QRegularExpression>

std::optional<AtBlock> AtModel::item(const QString& name) const
{
    for (const AtBlock& block : items_)
        if (block.name == name)
            return block;
    return std::nullopt;
}

std::optional<AtBlock> AtModel::removeName(const QString& name)
{
    for (int i = 0; i < items_.size(); ++i)
        if (items_.at(i).name == name)
            return items_.takeAt(i);
    return std::nullopt;
}

QStringList AtModel::matchString(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("@([^\u2004]+)\u2004"), QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QString match = it.next().captured();
        names << match.mid(1, match.size() - 2);
    }
    return names;
}

QStringList AtModel::getAtUsers(const QString& text) const
{
    QStringList uids;
    for (const QString& name : matchString(text)) {
        const auto block = item(name);
        if (block && !uids.contains(block->uid))
            uids << block->uid;
    }
    return uids;
}

void AtModel::addAtUser(
    const QString& uid, const QString& name, const QString& prefix, CVXMessagesComposerTextView* text)
{
    items_ << AtBlock { name, uid };
    if (text)
        text->insertTextStr(prefix + name + kEndMark);
}

std::pair<int, int> AtModel::rangeForPrefix(
    const QString& text, int cursor, int selectionLength, const QString& prefix, const QString& suffix)
{
    const QString examined = selectionLength > 0 ? text.mid(cursor, selectionLength) : text;
    if (cursor < 1)
        return { -1, 0 };
    if (!examined.endsWith(suffix))
        return { cursor - 1, 1 };
    for (int i = cursor - 1; i >= qMax(0, cursor - kMaxBackwardSearch); --i)
        if (text.mid(i, prefix.size()) == prefix)
            return { i, cursor - i };
    return { cursor - 1, 1 };
}

std::optional<AtBlock> AtModel::delRangeForAt(const QString& text, int cursor, int selectionLength) const
{
    const auto [location, length]
        = rangeForPrefix(text, cursor, selectionLength, QStringLiteral("@"), QString(kEndMark));
    if (length < 2)
        return std::nullopt;
    QString name = text.mid(location, length);
    while (!name.isEmpty() && (name.front() == u'@' || name.front() == kEndMark))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back() == u'@' || name.back() == kEndMark))
        name.chop(1);
    auto block = item(name);
    if (!block)
        return std::nullopt;
    block->location = location;
    block->length = length;
    return block;
}
