#pragma once
// The recent-chats list of the logged-in account: one row per friend, stranger
// and group chat plus notice rows, in display order (pinned rows first; within
// each block the most recently touched row first), with unread counts, pins
// and mention marks. Chat rows (kinds 4, 8, 10) are stored in
// "alarms_history"; the world channel's row and notice rows live in memory.
//
// The two chat-row adds hold the provider's lock for their whole run; every
// other operation is called on the main thread. Statements run synchronously
// on the database queue.
#include "im/base/AlarmDto.h"
#include "im/base/BBSAlarmDataObservable.h"
#include "im/base/NSMutableArrayObservableEx.h"

#include <QDateTime>
#include <QMutex>
#include <memory>

class SqliteConnection;
class UserEntity;

class AlarmsProvider {
public:
    using Row = std::shared_ptr<AlarmDto>;
    using List = NSMutableArrayObservableEx<Row>;

    AlarmsProvider();

    void loadDatasOnce();
    void loadAlarmHistory(List* alarmArray);
    void insertAlarmsHistoryData(List& alarmArray, const QList<Row>& rows);
    List& getAlarmsData() { return alarmMessageData_; }
    void clear() { alarmMessageData_.clear(false); }
    BBSAlarmDataObservable& getBBSAlarmData() { return bbsAlarmDataObservable_; }
    void setBBSMsgAlarm(const Row&, int) { }
    bool datasHasLoaded() const { return datasHasLoaded_; }

    int getAlarmIndex(int alarmType, const QString& dataId) const;
    int getSingleChatAlarmIndexByDataId(const QString& uid) const;
    Row getAlarmDto(int alarmType, const QString& dataId) const;
    QString getExtra1String(int alarmType, const QString& dataId) const;
    bool checkIndexValid(int index) const { return index >= 0 && index < alarmMessageData_.count(); }
    int getFirstAvailableIndex(bool pinned) const;
    int getFlagNum(int index) const;
    int getChatMessageFlagNum(const QString& uid) const;
    int getGroupChatMessageFlagNum(const QString& gid) const;
    int getTotalFlagNum();
    bool isAlwaysTop(int alarmType, const QString& dataId) const;
    bool isAlwaysTop4Friend(const QString& uid) const { return isAlwaysTop(AlarmDto::FriendChat, uid); }
    bool isAlwaysTop4Guest(const QString& uid) const { return isAlwaysTop(AlarmDto::StrangerChat, uid); }
    bool isAlwaysTop4Single(const QString& uid) const { return isAlwaysTop4Friend(uid) || isAlwaysTop4Guest(uid); }
    static bool isSystemDefineAlarm(int alarmType, const QString& dataId);

    Row addAlarm(const Row& row, bool notify = true);
    Row addAlarm(int index, const Row& row, bool notify);
    // A null date means now.
    Row addSingleChatMessageAlarm(const QString& uid, const QString& friendName, const QString& contentForShow,
        int flagNumToAdd, const QDateTime& date, int alarmType);
    bool updateSingleChatMessageAlarm(const QString& uid, const QString& friendName, const QString& contentForShow,
        int flagNumToAdd, const QDateTime& date, int alarmType);
    // On the installed provider; nothing while none is installed.
    static Row addSingleChatMsgAlarmForLocal(
        const QString& uid, const QString& friendName, const QString& msg, int msgType, int alarmType);
    // The new row, or nullptr when an existing row was updated.
    Row addAGroupChatMsgAlarm(int msgType, const QString& gid, const QString& gname, const QString& fromUserNickName,
        const QString& msg, const QDateTime& date, int flagNumToAdd, bool at);
    bool addSameGroupChatMsgDTO(int msgType, const QString& gid, const QString& gname, const QString& fromUserNickName,
        const QString& msg, const QDateTime& date, int flagNumToAdd, bool at);
    static Row addAGroupChatMsgAlarmForLocal(int msgType, const QString& gid, const QString& gname, const QString& msg);
    void addChatMsgAlarmForAddSuccess(const QString& uid, const QString& friendName);
    Row addAddFriendReqMergeAlarm(
        const QString& uid, const QString& friendName, const QDateTime& reqTime, int numToAdd, bool notify, bool merge);
    Row updateAddFriendReqMergeAlarm(
        const QString& uid, const QString& friendName, const QDateTime& reqTime, int numToAdd, bool notify, bool merge);
    static Row constructAddFriendReqAlarm(const QString& uid, const QString& friendName, const QDateTime& reqTime,
        const QString& extraString1, int numToAdd);
    void addAddFriendBeRejectAlarm(const QString& uid, const QString& friendName);
    void addAddFriendThrowErrorAlarm(const QString& text);
    void addSystemDefineAlarm(int alarmType, const QString& title, const QString& content);
    void addSystemQAndAAlarm();
    void addFirstUseSystemAlarm();
    // Friend chat rows take the name the roster gives each friend (the remark
    // when one is set), in memory and stored; the friends whose row changed.
    QList<std::shared_ptr<UserEntity>> titleFriendChats(const QList<std::shared_ptr<UserEntity>>& friends);

    Row updateAlarmTitle(int index, const QString& title);
    void updateAlarmTitle(int alarmType, const QString& dataId, const QString& title, bool needUpdateSqlite);
    Row updateAlarmTitleAndExtra1(int index, const QString& title, const QString& extra1);
    void updateAlarmTitleAndExtra1(
        int alarmType, const QString& dataId, const QString& title, const QString& extra1, bool needUpdateSqlite);
    Row updateAlarmContentAndTime(int index, const QString& content, const QDateTime& date);
    void updateAlarmContentAndTime(
        int alarmType, const QString& dataId, const QString& content, const QDateTime& date, bool needUpdateSqlite);
    Row updateAlarmType(int index, int newType);
    void updateAlarmType(int alarmType, const QString& dataId, int newType, bool needUpdateSqlite);

    Row resetFlagNum(int index, int flagNumToReset = 0);
    void resetFlagNum(int alarmType, const QString& dataId, int flagNumToReset, bool needUpdateSqlite);
    void resetAllFlagNum(bool updateToSqlite);
    void accumulateFlagNum(int index, int delta);
    void accumulateFlagNum(int alarmType, const QString& dataId, int delta);
    void resetAddFriendReqAlarmFlagNum();
    void setupReadOrUnread(const Row& row, bool hasRead);
    void setAlwaysTop(bool pinned, const Row& row, bool updateToSqlite = true);
    // On the installed provider.
    static void doSetAlwaysTopNow(bool pinned, int alarmType, const QString& dataId, const QString& title);
    void removeAlarm(int index, bool notify) { removeAlarm(index, notify, true, true); }
    void removeAlarm(int index, bool notify, bool deleteAlarmLocalData, bool deleteLocalData);
    void removeGroupChatMessageAlarm(const QString& gid);
    static void clearHistoryMessages(
        int alarmType, const QString& dataId, bool deleteLocaleDatas, SqliteConnection* db, bool notify);
    // Queues the row's write. On the main thread the row is written once, as
    // last saved, when the message store batch that is open ends, or else at
    // the end of the main queue's turn: thousands of messages of one chat in
    // one turn store its row once.
    void saveAlarmToSqlite(const Row& row, const QString& debugTag);
    // Queues the writes held back until now (before the user is let go).
    void flushPendingSaves();

    // The chat rows' writes held back for a batch or a turn.
    struct DeferredSaves;

private:
    // Queues the saves a batch held back (ahead of a statement on the table).
    static void flushDeferredSaves(DeferredSaves& deferred);
    static QDateTime dateOrNow(const QDateTime& date);
    static QString groupPreview(int msgType, const QString& fromUserNickName, const QString& msg);
    void moveToTopOfBlock(const Row& row, bool notify = true);

    List alarmMessageData_;
    BBSAlarmDataObservable bbsAlarmDataObservable_;
    bool datasHasLoaded_ = false;
    QMutex lock_;
    std::shared_ptr<DeferredSaves> deferred_;
};
