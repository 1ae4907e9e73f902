#include "GroupMember.h"

#include "Avatar.h"
#include "CompanionRows.h"
#include "CompanionValues.h"

namespace companions {

GroupMember GroupMember::fromMap(const QVariantMap& m)
{
    GroupMember member { text(m, "userId"), text(m, "nickname"), text(m, "avatarUrl"), std::nullopt };
    if (m.contains(QStringLiteral("nicknameInGroup")) && !m.value(QStringLiteral("nicknameInGroup")).isNull())
        member.nicknameInGroup = text(m, "nicknameInGroup");
    return member;
}

QString GroupMember::shownName() const
{
    return nicknameInGroup && !nicknameInGroup->isEmpty() ? *nicknameInGroup : nickname;
}

QList<GroupMember> GroupMember::filtered(const QList<GroupMember>& members, const QString& searchText)
{
    if (searchText.isEmpty())
        return members;
    QList<GroupMember> out;
    for (const GroupMember& m : members)
        if (m.nickname.contains(searchText) || (m.nicknameInGroup && m.nicknameInGroup->contains(searchText)))
            out.append(m);
    return out;
}

QString GroupMember::initial(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    return name.left(name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1);
}

ListRow GroupMember::row(int i, int check) const
{
    const GroupMember& m = *this;
    ListRow row = makeRow(QStringLiteral("member:%1:%2").arg(i).arg(m.userId), Row::Kinds::Person);
    const QString name = m.shownName();
    row.set(Row::Title, name);
    // A member without a picture shows the first character as written on green.
    row.set(Row::AvatarUrl, m.avatarUrl);
    if (m.avatarUrl.isEmpty())
        row.set(Row::Initial, initial(name));
    row.set(Row::AvatarKey, m.avatarUrl.isEmpty() || m.userId.isEmpty() ? QString() : userAvatarCacheKey(m.userId));
    row.set(Row::AvatarName, name);
    row.set(Row::AvatarSize, 44);
    row.set(Row::AvatarRadius, 22);
    if (check >= 0)
        row.set(Row::Check, check);
    return row;
}

} // namespace companions
