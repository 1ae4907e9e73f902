#include "im/base/GroupMemberEntity.h"

const QList<RecordField<GroupMemberEntity>>& GroupMemberEntity::recordFields()
{
    static const QList<RecordField<GroupMemberEntity>> fields {
        { "user_uid", &GroupMemberEntity::user_uid_ },
        { "g_id", &GroupMemberEntity::g_id_ },
        { "nickname_ingroup", &GroupMemberEntity::nickname_ingroup_ },
        { "nickname", &GroupMemberEntity::nickname_ },
        { "userAvatarFileName", &GroupMemberEntity::userAvatarFileName_ },
        { "selected", &GroupMemberEntity::selected_ },
        { "editable", &GroupMemberEntity::editable_ },
    };
    return fields;
}
