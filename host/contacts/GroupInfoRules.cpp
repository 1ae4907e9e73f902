#include "contacts/GroupInfoRules.h"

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
        return { false, QStringLiteral("更多群成员 ▼") };
    if (loaded < expected)
        return { false, QStringLiteral("加载更多 (%1/%2) ▼").arg(loaded).arg(expected) };
    return { false, QStringLiteral("收起 ▲") };
}

QString GroupInfoRules::titleWithMemberCount(int loaded, int expected)
{
    return QStringLiteral("群聊信息(%1)").arg(loaded > 0 ? loaded : expected);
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
            return { false, QStringLiteral("解散失败，可能是网络原因导致，您可稍后重试！") };
        if (returnValue == QLatin1String("2"))
            return { false, QStringLiteral("解散发起人已不是群主，本次解散失败") };
    }
    if (success && returnValue == QLatin1String("1"))
        return { true, QStringLiteral("群已解散") };
    return { false, QStringLiteral("解散失败，请稍后再试！") };
}

GroupInfoRules::Answer GroupInfoRules::quitAnswer(Version version, bool success, const QString& returnValue)
{
    if (version == Version::First && !success)
        return { false, QStringLiteral("退群失败，可能是网络原因导致，您可稍后重试！") };
    if (success && returnValue == QLatin1String("1"))
        return { true, QStringLiteral("退群成功") };
    return { false, QStringLiteral("退群失败，请稍后再试！") };
}
