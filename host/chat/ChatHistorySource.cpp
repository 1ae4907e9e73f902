#include "chat/ChatHistorySource.h"

#include "chat/MessageCell.h"

#include <algorithm>

using HistoryPage = MessagesProvider::HistoryPage;

ChatHistorySource::ChatHistorySource(std::shared_ptr<MessagesProvider> provider, QString uid, Screen screen)
    : provider_(std::move(provider))
    , uid_(std::move(uid))
    , screen_(std::move(screen))
{
}

QHash<int, QByteArray> ChatHistorySource::roleNames() const
{
    return { { MessageCellDelegate::MessageRole, QByteArrayLiteral("message") } };
}

QVariant ChatHistorySource::keyOf(const CVXMessage& message)
{
    return message.fingerPrintOfProtocal.isEmpty() ? QVariant(quint64(message.messageHash()))
                                                   : QVariant(message.fingerPrintOfProtocal);
}

QVariant ChatHistorySource::anchorOf(const ListRow& edge, ListPageRequest::Direction direction) const
{
    // Newer rows reach the chat as messages, never as pages; older ones only
    // once the newest page is in, which a page before the newest row would
    // read again.
    const std::shared_ptr<MessagesProvider> provider = provider_.lock();
    if (!provider || direction != ListPageRequest::Direction::Before || provider->newestPageComing(uid_))
        return {};
    const auto page
        = provider->historyPageBefore(uid_, edge.value(MessageCellDelegate::MessageRole).value<CVXMessage::Ptr>());
    return page ? QVariant::fromValue(*page) : QVariant();
}

ListRow ChatHistorySource::rowOf(const CVXMessage::Ptr& message)
{
    // The one value is kept in the row itself: a row takes no block of its own.
    ListRow row;
    row.key = keyOf(*message);
    row.set(MessageCellDelegate::MessageRole, QVariant::fromValue(message));
    return row;
}

namespace {
QList<ListRow> rowsOf(const QList<CVXMessage::Ptr>& newestFirst)
{
    QList<ListRow> rows;
    rows.reserve(newestFirst.size());
    for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it)
        rows.append(ChatHistorySource::rowOf(*it));
    return rows;
}
} // namespace

QList<ListRow> ChatHistorySource::readPage(const ListPageRequest& request)
{
    if (!request.anchor.canConvert<HistoryPage>())
        return {};
    return rowsOf(MessagesProvider::readHistoryPage(request.anchor.value<HistoryPage>(), QString(), true));
}

bool ChatHistorySource::queuePage(const ListPageRequest& request, std::function<void(QList<ListRow>)> done)
{
    if (!request.anchor.canConvert<HistoryPage>())
        return false;
    MessagesProvider::queueHistoryPage(request.anchor.value<HistoryPage>(),
        [done = std::move(done)](const QList<CVXMessage::Ptr>& newestFirst) { done(rowsOf(newestFirst)); });
    return true;
}

bool ChatHistorySource::finishPage(const ListPageRequest& request, QList<ListRow>& rows)
{
    const std::shared_ptr<MessagesProvider> provider = provider_.lock();
    if (!provider || !request.anchor.canConvert<HistoryPage>()) {
        // Nobody logged in, or the chat's provider gone: an empty page ends
        // the screen's wait, and the top can be asked for again later.
        rows.clear();
        if (screen_.beforeOlderRows)
            screen_.beforeOlderRows();
        return true;
    }
    QList<CVXMessage::Ptr> newestFirst;
    newestFirst.reserve(rows.size());
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        newestFirst.append(it->value(MessageCellDelegate::MessageRole).value<CVXMessage::Ptr>());
    const QList<CVXMessage::Ptr> read = newestFirst;
    if (!provider->takeOlderPage(uid_, request.anchor.value<HistoryPage>(), newestFirst)) {
        if (screen_.pageDropped)
            screen_.pageDropped();
        return false;
    }
    // Rows still waiting for their ACK were swapped for the waiting messages:
    // only theirs are made again.
    const qsizetype count = newestFirst.size();
    const bool sameRows = count == rows.size();
    if (!sameRows)
        rows.resize(count);
    for (qsizetype i = 0; i < count; ++i) {
        const CVXMessage::Ptr& message = newestFirst.at(count - 1 - i);
        if (screen_.prepare)
            screen_.prepare(message);
        if (!sameRows || message != read.at(count - 1 - i))
            rows[i] = rowOf(message);
    }
    if (screen_.beforeOlderRows)
        screen_.beforeOlderRows();
    return true;
}
