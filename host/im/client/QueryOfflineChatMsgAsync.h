#pragma once
// Pulls the chat messages that arrived while the user was offline and stores
// them through the data helpers (no sound, no notification). Main thread.
// A long pull is parsed and turned into records on a worker and stored at most kRowsPerTurn rows (or
// kTurnBudgetMs of work) per turn of the main queue, each turn's rows in one
// transaction written on the database's queue, so the main thread never
// stalls on it.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

class OfflineMsgDTO;
class QWidget;

class QueryOfflineChatMsgAsync {
public:
    // friendUid: only that sender's messages (empty: all). hudParentView: the
    // failure toast is shown only when a view is given.
    static void doIt(const QString& friendUid, QWidget* hudParentView);

    static constexpr qsizetype kRowsPerTurn = 100;
    static constexpr int kTurnBudgetMs = 5;

private:
    struct PulledRows;
    // Stores rows [from, from + kRowsPerTurn) of the oldest chunk made and
    // queues the rest, while the session that asked is still the current one.
    static void storeRows(std::shared_ptr<PulledRows> pulled, qsizetype from, quint64 session);
    static void storeRow(const OfflineMsgDTO& row);
};
