#include "im/base/AlarmDto.h"

bool AlarmDto::isChatKind(int alarmType)
{
    return alarmType == FriendChat || alarmType == StrangerChat || alarmType == GroupChat;
}

const QList<RecordField<AlarmDto>>& AlarmDto::recordFields()
{
    static const QList<RecordField<AlarmDto>> fields {
        { "alarmType", &AlarmDto::alarmType_ },
        { "dataId", &AlarmDto::dataId_ },
        { "title", &AlarmDto::title_ },
        { "alarmContent", &AlarmDto::alarmContent_ },
        { "date", &AlarmDto::date_ },
        { "flagNum", &AlarmDto::flagNum_ },
        { "extraString1", &AlarmDto::extraString1_ },
        { "alwaysTop", &AlarmDto::alwaysTop_ },
        { "atMe", &AlarmDto::atMe_ },
    };
    return fields;
}
