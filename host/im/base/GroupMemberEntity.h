#pragma once
// One member in a group member list (also a row of the member picker).
#include "im/base/RecordField.h"

class GroupMemberEntity {
    TOLVANA_RECORD_PROPERTY(QString, user_uid, setUser_uid);
    TOLVANA_RECORD_PROPERTY(QString, g_id, setG_id);
    TOLVANA_RECORD_PROPERTY(QString, nickname_ingroup, setNickname_ingroup);
    TOLVANA_RECORD_PROPERTY(QString, nickname, setNickname);
    TOLVANA_RECORD_PROPERTY(QString, userAvatarFileName, setUserAvatarFileName);

public:
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }

    static const QList<RecordField<GroupMemberEntity>>& recordFields();

private:
    bool selected_ = false;
    bool editable_ = true;
};
