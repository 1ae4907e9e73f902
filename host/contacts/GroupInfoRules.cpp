#include "contacts/GroupInfoRules.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/GroupMemberEntity.h"

#include <QtMath>

int GroupInfoRules::expectedMemberCount(const GroupEntity& group)
{
    return group.g_member_count().trimmed().toInt();
}

int GroupInfoRules::visibleMembers(int loaded, bool expanded)
{
    return expanded ? loaded : qMin(loaded, kCollapsedMembers);
}

int GroupInfoRules::gridHeight(int cells, int gridWidth)
{
    Q_UNUSED(gridWidth);
    const int rows = (cells + kColumns - 1) / kColumns;
    return qMax(kMinGridHeight, rows * kCellHeight);
}

GroupInfoRules::LoadMore GroupInfoRules::loadMoreButton(int loaded, int expected, bool expanded)
{
    if (loaded <= kCollapsedMembers && loaded >= expected)
        return {};
    if (!expanded)
        return { false, LanguageManager::sharedManager().localizedString(QStringLiteral("group_info_more_members")) };
    if (loaded < expected)
        return { false,
            LanguageManager::sharedManager()
                .localizedString(QStringLiteral("group_info_load_more"))
                .arg(loaded)
                .arg(expected) };
    return { false, LanguageManager::sharedManager().localizedString(QStringLiteral("group_info_collapse")) };
}

QString GroupInfoRules::titleWithMemberCount(int loaded, int expected)
{
    return LanguageManager::sharedManager()
        .localizedString(QStringLiteral("group_info_title_count"))
        .arg(loaded > 0 ? loaded : expected);
}

QString GroupInfoRules::memberName(const GroupMemberEntity& member)
{
    if (!member.nickname_ingroup().isEmpty())
        return member.nickname_ingroup();
    return member.nickname().isNull() ? QStringLiteral("") : member.nickname();
}

bool GroupInfoRules::isNoticeEmpty(const QString& notice)
{
    return BasicTool::isStringEmpty(BasicTool::trim(notice));
}

GroupInfoRules::Answer GroupInfoRules::dismissAnswer(Version version, bool success, const QString& returnValue)
{
    if (version == Version::First) {
        if (!success)
            return { false,
                LanguageManager::sharedManager().localizedString(QStringLiteral("group_dismiss_failed_network")) };
        if (returnValue == QLatin1String("2"))
            return { false,
                LanguageManager::sharedManager().localizedString(QStringLiteral("group_dismiss_not_owner")) };
    }
    if (success && returnValue == QLatin1String("1"))
        return { true, LanguageManager::sharedManager().localizedString(QStringLiteral("group_dismissed")) };
    return { false, LanguageManager::sharedManager().localizedString(QStringLiteral("group_dismiss_failed")) };
}

GroupInfoRules::Answer GroupInfoRules::quitAnswer(Version version, bool success, const QString& returnValue)
{
    if (version == Version::First && !success)
        return { false, LanguageManager::sharedManager().localizedString(QStringLiteral("group_quit_failed_network")) };
    if (success && returnValue == QLatin1String("1"))
        return { true, LanguageManager::sharedManager().localizedString(QStringLiteral("group_quit_ok")) };
    return { false, LanguageManager::sharedManager().localizedString(QStringLiteral("group_quit_failed")) };
}
