#include "contacts/GroupInfoEditRules.h"

#include "im/base/BasicTool.h"

QString GroupInfoEditRules::titleKey(int changeType)
{
    switch (changeType) {
    case kGroupName:
        return QStringLiteral("group_edit_name_title");
    case kNicknameInGroup:
        return QStringLiteral("group_edit_nickname_title");
    default:
        return QStringLiteral("group_notice");
    }
}

GroupInfoEditRules::NoticeReply GroupInfoEditRules::noticeReply(bool success, const QString& returnValue)
{
    if (!success)
        return NoticeReply::Failed;
    if (returnValue == QStringLiteral("2"))
        return NoticeReply::NotOwner;
    if (returnValue == QStringLiteral("1"))
        return NoticeReply::Saved;
    return NoticeReply::Other;
}

QString GroupInfoEditRules::announcement(const QString& announcementFormat, const QString& notice)
{
    return announcementFormat.arg(BasicTool::truncString(notice, kAnnouncedNoticeLength));
}
