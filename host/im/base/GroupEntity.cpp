#include "im/base/GroupEntity.h"

void GroupEntity::update(const GroupEntity* other)
{
    if (!other)
        return;
    g_id_ = other->g_id_;
    g_status_ = other->g_status_;
    g_name_ = other->g_name_;
    g_owner_user_uid_ = other->g_owner_user_uid_;
    g_owner_name_ = other->g_owner_name_;
    g_notice_ = other->g_notice_;
    g_notice_updatetime_ = other->g_notice_updatetime_;
    g_notice_updateuid_ = other->g_notice_updateuid_;
    g_notice_updatenick_ = other->g_notice_updatenick_;
    max_member_count_ = other->max_member_count_;
    g_member_count_ = other->g_member_count_;
    nickname_ingroup_ = other->nickname_ingroup_;
    g_no_add_friend_ = other->g_no_add_friend_;
}

const QList<RecordField<GroupEntity>>& GroupEntity::recordFields()
{
    static const QList<RecordField<GroupEntity>> fields {
        { "g_id", &GroupEntity::g_id_ },
        { "g_status", &GroupEntity::g_status_ },
        { "g_name", &GroupEntity::g_name_ },
        { "g_owner_user_uid", &GroupEntity::g_owner_user_uid_ },
        { "g_owner_name", &GroupEntity::g_owner_name_ },
        { "g_notice", &GroupEntity::g_notice_ },
        { "g_notice_updatetime", &GroupEntity::g_notice_updatetime_ },
        { "g_notice_updateuid", &GroupEntity::g_notice_updateuid_ },
        { "g_notice_updatenick", &GroupEntity::g_notice_updatenick_ },
        { "max_member_count", &GroupEntity::max_member_count_ },
        { "g_member_count", &GroupEntity::g_member_count_ },
        { "create_time", &GroupEntity::create_time_ },
        { "nickname_ingroup", &GroupEntity::nickname_ingroup_ },
        { "imIsInGroup", &GroupEntity::imIsInGroup_ },
        { "g_no_add_friend", &GroupEntity::g_no_add_friend_ },
    };
    return fields;
}
