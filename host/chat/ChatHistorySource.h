#pragma once
// The chat screen's older pages, read in line with the database queue's
// writes: where they are asked for while the queue is idle, else on the
// queue, and handed to the model at the main queue's next turn either way;
// the main thread never waits on the database. The provider keeps the chat's
// rows as well, so the page's place is taken from the first row, and the page
// put in front of the provider's list, on the main thread just before the
// model shows it. Made on the main thread; readPage (a page asked for with no
// place in the chat) runs on the model's worker.
#include "im/providers/MessagesProvider.h"
#include "ui/ListSource.h"

#include <functional>
#include <memory>

class ChatHistorySource : public ListSource {
public:
    // What the screen does around a page; each runs on the main thread.
    struct Screen {
        // What a message of an older page needs before its row shows.
        std::function<void(const CVXMessage::Ptr&)> prepare;
        // Just before the page's rows go in: the screen notes where the reader is.
        std::function<void()> beforeOlderRows;
        // The page was dropped because rows left the list's top while it was read.
        std::function<void()> pageDropped;
    };

    ChatHistorySource(std::shared_ptr<MessagesProvider> provider, QString uid, Screen screen);

    QHash<int, QByteArray> roleNames() const override;
    QVariant anchorOf(const ListRow& edge, ListPageRequest::Direction direction) const override;
    QList<ListRow> readPage(const ListPageRequest& request) override;
    // Read through the database's queue, in line with its writes.
    bool queuePage(const ListPageRequest& request, std::function<void(QList<ListRow>)> done) override;
    bool finishPage(const ListPageRequest& request, QList<ListRow>& rows) override;

    // A message's row key: its fingerprint, or its hash when it has none.
    static QVariant keyOf(const CVXMessage& message);
    // A message's row: its key and the message.
    static ListRow rowOf(const CVXMessage::Ptr& message);

private:
    std::weak_ptr<MessagesProvider> provider_;
    const QString uid_;
    const Screen screen_;
};
