#include "contacts/GroupMemberRules.h"

#include "app/LanguageManager.h"

namespace {
QString text(const char* key)
{
    return LanguageManager::sharedManager().localizedString(QString::fromLatin1(key));
}
} // namespace

QString GroupMemberRules::titleKey(int usedFor, bool isOwner)
{
    switch (usedFor) {
    case kCreate:
        return QStringLiteral("group_member_title_create");
    case kViewMembers:
        return isOwner ? QStringLiteral("group_manage_members") : QStringLiteral("group_view_members");
    case kInvite:
        return QStringLiteral("group_member_title_invite");
    default:
        return QStringLiteral("group_member_title_transfer");
    }
}

GroupMemberRules::Check GroupMemberRules::checkOf(bool showCheckBox, bool ownerOwnRow, bool selected, bool editable)
{
    if (!showCheckBox || ownerOwnRow)
        return Check::None;
    if (!selected)
        return Check::Off;
    return editable ? Check::On : Check::Disabled;
}

QString GroupMemberRules::okButtonTitle(int usedFor, bool isOwner, int selectedCount)
{
    const bool removing = usedFor == kViewMembers && isOwner;
    if (selectedCount < 1)
        return removing ? text("group_member_delete") : text("general_confirm");
    if (removing)
        return text("group_member_delete_count").arg(selectedCount);
    if (usedFor == kTransfer)
        return text("general_confirm");
    return text("group_member_confirm_count").arg(selectedCount);
}

QString GroupMemberRules::memberCountAfter(const QString& stored, int delta)
{
    const int current = stored.trimmed().isEmpty() ? 1 : stored.trimmed().toInt();
    const int next = current + delta;
    return QString::number(next < 2 ? 1 : next);
}

QString GroupMemberRules::transferReplyKey(bool success, const QString& returnValue)
{
    if (success && returnValue == QStringLiteral("1"))
        return {};
    if (success && returnValue == QStringLiteral("2"))
        return QStringLiteral("group_transfer_not_owner");
    if (success && returnValue == QStringLiteral("3"))
        return QStringLiteral("group_transfer_not_member");
    return QStringLiteral("group_transfer_failed_network");
}
