#include "GroupInfoState.h"

#include "CompanionValues.h"

namespace companions {
namespace {

std::optional<QString> optionalText(const QVariantMap& m, const char* key)
{
    const QVariant value = m.value(QLatin1String(key));
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return textOf(value);
}

// The count as a decimal integer of the value's text; a missing value reads "0".
std::optional<int> countOf(const QVariantMap& m)
{
    const QVariant value = m.value(QStringLiteral("memberCount"));
    const QString text = value.isValid() && !value.isNull() ? textOf(value) : QStringLiteral("0");
    bool ok = false;
    const int count = text.toInt(&ok, 10);
    return ok ? std::optional<int>(count) : std::nullopt;
}

void takeFlags(GroupInfoValues& v, const QVariantMap& m)
{
    v.isGroupOwner = flag(m, "isGroupOwner");
    v.noAddFriend = flag(m, "noAddFriend");
    v.showNick = flag(m, "showNick");
    v.msgMuted = flag(m, "msgMuted");
    v.isPinned = flag(m, "isPinned");
}

} // namespace

GroupInfoValues GroupInfoValues::fromReply(const QVariantMap& m)
{
    GroupInfoValues v;
    v.groupId = text(m, "groupId");
    v.groupName = text(m, "groupName");
    v.groupOwnerUid = text(m, "groupOwnerUid");
    v.groupOwnerName = text(m, "groupOwnerName");
    v.groupNotice = optionalText(m, "groupNotice");
    v.myNicknameInGroup = optionalText(m, "myNicknameInGroup");
    v.memberCount = countOf(m).value_or(0);
    takeFlags(v, m);
    return v;
}

GroupInfoValues GroupInfoValues::reloaded(const QVariantMap& m) const
{
    GroupInfoValues v = *this;
    const auto keep = [&](const char* key, QString& field) {
        if (const auto t = optionalText(m, key))
            field = *t;
    };
    keep("groupId", v.groupId);
    keep("groupName", v.groupName);
    keep("groupOwnerUid", v.groupOwnerUid);
    keep("groupOwnerName", v.groupOwnerName);
    v.groupNotice = optionalText(m, "groupNotice");
    v.myNicknameInGroup = optionalText(m, "myNicknameInGroup");
    if (const auto count = countOf(m))
        v.memberCount = *count;
    takeFlags(v, m);
    return v;
}

QList<GroupInfoState::Cell> GroupInfoState::cells() const
{
    QList<Cell> out;
    const int shown = isExpanded ? int(members.size()) : std::min<int>(collapsedLimit(), int(members.size()));
    for (int i = 0; i < shown; ++i) {
        const GroupMember& m = members.at(i);
        Cell cell;
        cell.member = i;
        cell.isOwner = isOwnerMember(m);
        cell.removable = isDeleteMode && v.isGroupOwner && !cell.isOwner;
        cell.longPressable = v.isGroupOwner && !cell.isOwner;
        out.append(cell);
    }
    if (!isDeleteMode) {
        out.append(Cell { CellKind::Invite });
        if (v.isGroupOwner)
            out.append(Cell { CellKind::Remove });
    }
    return out;
}

GroupInfoState::ExpandControl GroupInfoState::expandControl() const
{
    if (!hasMoreMembers && members.size() <= collapsedLimit())
        return ExpandControl::Hidden;
    if (isLoadingMembers)
        return ExpandControl::Loading;
    if (isExpanded)
        return hasMoreMembers ? ExpandControl::LoadMore : ExpandControl::Collapse;
    return ExpandControl::Expand;
}

std::optional<QList<GroupMember>> GroupInfoState::membersOf(const QVariantMap& reply)
{
    QList<GroupMember> out;
    const QVariant list = reply.value(QStringLiteral("members"));
    if (!list.isValid() || list.isNull())
        return out;
    if (list.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    for (const QVariant& item : list.toList()) {
        if (item.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        out.append(GroupMember::fromMap(item.toMap()));
    }
    return out;
}

bool GroupInfoState::takeFirstPage(const QVariant& reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap m = reply.toMap();
    const auto page = membersOf(m);
    const QVariant total = m.value(QStringLiteral("totalCount"));
    const bool totalIsInt = total.typeId() == QMetaType::Int || total.typeId() == QMetaType::LongLong;
    if (!page || (total.isValid() && !total.isNull() && !totalIsInt))
        return false;
    const int totalCount = totalIsInt ? int(total.toLongLong()) : 0;
    members = *page;
    memberOffset = int(members.size());
    v.memberCount = totalCount >= 1 ? totalCount : int(members.size());
    hasMoreMembers = members.size() < v.memberCount;
    return true;
}

bool GroupInfoState::takeNextPage(const QVariant& reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return false;
    const auto page = membersOf(reply.toMap());
    if (!page)
        return false;
    members.append(*page);
    memberOffset = int(members.size());
    hasMoreMembers = members.size() < v.memberCount;
    return true;
}

void GroupInfoState::clearMembers()
{
    members.clear();
    memberOffset = 0;
    hasMoreMembers = false;
    isExpanded = false;
    isDeleteMode = false;
    isLoadingMembers = false;
}

bool GroupInfoState::hasRemovableMember() const
{
    return std::any_of(members.cbegin(), members.cend(), [this](const GroupMember& m) { return !isOwnerMember(m); });
}

void GroupInfoState::removeMember(const QString& userId)
{
    members.removeIf([&](const GroupMember& m) { return m.userId == userId; });
    v.memberCount = std::clamp(v.memberCount - 1, 0, kMaxCount);
}

QString GroupInfoState::ownerAvatarUrl() const
{
    for (const GroupMember& m : members)
        if (isOwnerMember(m))
            return m.avatarUrl;
    return QString();
}

} // namespace companions
