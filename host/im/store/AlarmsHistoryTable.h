#pragma once
// Statements on "alarms_history", the rows of the recent-chats list. One row
// per (owner, kind, data id) is kept: saveHistory updates that row and inserts
// it only when there is none. The operations
// without an explicit owner act for the logged-in IM user and do nothing while
// that id is not a plain number. Call only inside a block on the database
// queue: saveChatRow keeps what it learnt of the stored rows for the next
// call.
#include "im/store/TableRoot.h"

#include <QHash>
#include <QList>
#include <memory>

class AlarmDto;

class AlarmsHistoryTable : public TableRoot {
public:
    struct Condition {
        QString sql;
        QVariantList args;
    };

    static QString getTableName();
    static QString getCreateTableSQL();

    std::unique_ptr<SqliteResultSet> queryHistoryImpl(SqliteConnection& db, const QString& acountUidOfOwner,
        const QString& condition, const QVariantList& args) const;
    // kind 0 all by date, 1 unpinned by date, 2 pinned in pin order, else all.
    QList<std::shared_ptr<AlarmDto>> findHistory(SqliteConnection& db, int findHistotyType) const;
    // 1 when such a row exists, 0 when none, -1 when the query failed.
    int existsAlarmHistoryCount(
        SqliteConnection& db, const QString& acountUidOfOwner, const QString& alarmType, const QString& dataId) const;

    bool insertHistory(SqliteConnection& db, const AlarmDto* amd) const;
    bool insertHistory(SqliteConnection& db, const QString& acountUidOfOwner, const QString& alarmType,
        const QString& dataId, const QString& title, const QString& msgContent, qint64 date, const QString& flagNum,
        bool at, const QString& extraString1) const;
    bool updateHistory(SqliteConnection& db, const AlarmDto* amd) const;
    // The row's update, or its insert when the update found no row: one
    // statement for a chat that has its row already.
    bool saveHistory(SqliteConnection& db, const AlarmDto* amd) const;
    bool updateHistory(SqliteConnection& db, const QString& acountUidOfOwner, const QString& newtitle,
        const QString& newmsgContent, qint64 newdate, const QString& newflagNum, const QString& newextraString1,
        bool isAlwaysTop, bool at, const QString& alarmType, const QString& dataId) const;
    // A chat's row saved as saveHistory does. A one-to-one chat keeps one row
    // whichever of the two kinds it has, so its row of the other kind is
    // deleted first; that delete is left out once this table has run it for
    // the chat and kind on the same connection, with no transaction rolled
    // back since (only this call stores one-to-one rows). A caller that takes
    // back the statements of a call that succeeded must not use it.
    bool saveChatRow(SqliteConnection& db, const AlarmDto* amd);
    bool clearAllUnread(SqliteConnection& db) const;
    static Condition constructUpdateCondition(
        const QString& acountUidOfOwner, const QString& alarmType, const QString& dataId);
    bool updateAlwaysTop(SqliteConnection& db, const AlarmDto* amd) const;
    bool updateAlwaysTop(SqliteConnection& db, const QString& acountUidOfOwner, bool isAlwaysTop,
        const QString& alarmType, const QString& dataId) const;
    bool deleteHistory(SqliteConnection& db, int alarmType, const QString& dataId) const;

private:
    // The one-to-one chats (by owner and id) whose row of the other kind is
    // known to be gone, with the kind they were saved under, on one connection.
    struct KnownSingleRows {
        const SqliteConnection* connection = nullptr;
        QString path;
        quint64 rollbacks = 0;
        QHash<QString, int> kinds;
    };
    KnownSingleRows known_;
};
