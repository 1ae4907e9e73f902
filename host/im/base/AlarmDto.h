#pragma once
// One row of the recent-chats list (also the row of BBSAlarmDataObservable).
#include "im/base/RecordField.h"

class AlarmDto {
    TOLVANA_RECORD_PROPERTY(int, alarmType, setAlarmType);
    TOLVANA_RECORD_PROPERTY(QString, dataId, setDataId);
    TOLVANA_RECORD_PROPERTY(QString, title, setTitle);
    TOLVANA_RECORD_PROPERTY(QString, alarmContent, setAlarmContent);
    TOLVANA_RECORD_PROPERTY(QDateTime, date, setDate);
    // Unread count as decimal text; null or empty reads as 0.
    TOLVANA_RECORD_PROPERTY(QString, flagNum, setFlagNum);
    // For a stranger row: the stranger's avatar file name.
    TOLVANA_RECORD_PROPERTY(QString, extraString1, setExtraString1);

public:
    // Row kinds (alarmType).
    enum Kind : int {
        FriendRequests = 1,
        FriendRequestDeclined = 2,
        FriendChat = 4,
        HelpRow = 6,
        QAndARow = 7,
        StrangerChat = 8,
        AddFriendFailed = 9,
        GroupChat = 10,
    };
    // Kinds 4, 8 and 10: rows that are stored, pinned, marked read and muted.
    static bool isChatKind(int alarmType);

    bool isAlwaysTop() const { return alwaysTop_; }
    void setAlwaysTop(bool on) { alwaysTop_ = on; }
    bool isAtMe() const { return atMe_; }
    void setAtMe(bool on) { atMe_ = on; }

    static const QList<RecordField<AlarmDto>>& recordFields();

private:
    bool alwaysTop_ = false;
    bool atMe_ = false;
};
