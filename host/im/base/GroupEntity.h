#pragma once
// A group the user belongs to. Shared by reference between the groups provider
// and the screens.
#include "im/base/RecordField.h"

#include <memory>

class GroupEntity {
    TOLVANA_RECORD_PROPERTY(QString, g_id, setG_id);
    TOLVANA_RECORD_PROPERTY(QString, g_status, setG_status);
    TOLVANA_RECORD_PROPERTY(QString, g_name, setG_name);
    TOLVANA_RECORD_PROPERTY(QString, g_owner_user_uid, setG_owner_user_uid);
    TOLVANA_RECORD_PROPERTY(QString, g_owner_name, setG_owner_name);
    TOLVANA_RECORD_PROPERTY(QString, g_notice, setG_notice);
    TOLVANA_RECORD_PROPERTY(QString, g_notice_updatetime, setG_notice_updatetime);
    TOLVANA_RECORD_PROPERTY(QString, g_notice_updateuid, setG_notice_updateuid);
    TOLVANA_RECORD_PROPERTY(QString, g_notice_updatenick, setG_notice_updatenick);
    TOLVANA_RECORD_PROPERTY(QString, max_member_count, setMax_member_count);
    TOLVANA_RECORD_PROPERTY(QString, g_member_count, setG_member_count);
    TOLVANA_RECORD_PROPERTY(QString, create_time, setCreate_time);
    TOLVANA_RECORD_PROPERTY(QString, nickname_ingroup, setNickname_ingroup);
    TOLVANA_RECORD_PROPERTY(QString, imIsInGroup, setImIsInGroup);
    TOLVANA_RECORD_PROPERTY(QString, g_no_add_friend, setG_no_add_friend);

public:
    // Applies an edit: copies every property except create_time and imIsInGroup.
    void update(const GroupEntity* other);
    void update(const std::shared_ptr<GroupEntity>& other) { update(other.get()); }
    bool myselfIsInGroup() const { return imIsInGroup_ == QLatin1String("1"); }
    bool isNoAddFriend() const { return g_no_add_friend_ == QLatin1String("1"); }
    // The built-in world channel has the group id "-1".
    bool isWorldChat() const { return isWorldChat(g_id_); }
    static bool isWorldChat(const QString& gid) { return gid == QLatin1String("-1"); }

    static const QList<RecordField<GroupEntity>>& recordFields();
};
