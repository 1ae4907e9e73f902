#include "companions/CompanionRecords.h"

#include "companions/CompanionHost.h"
#include "im/base/GroupMemberEntity.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/files/AvatarHelper.h"
#include "im/providers/FriendsListProvider.h"

namespace CompanionRecords {

QVariantMap memberRow(const GroupMemberEntity& member)
{
    return {
        { QStringLiteral("userId"), CompanionHost::orEmpty(member.user_uid()) },
        { QStringLiteral("nickname"), CompanionHost::orEmpty(member.nickname()) },
        { QStringLiteral("nicknameInGroup"), CompanionHost::orEmpty(member.nickname_ingroup()) },
        { QStringLiteral("avatarUrl"),
            CompanionHost::orEmpty(AvatarHelper::getUserAvatarDownloadURL(member.user_uid())) },
    };
}

QVariantList memberRows(const QList<std::shared_ptr<GroupMemberEntity>>& members, const QString& skipUid)
{
    QVariantList rows;
    for (const auto& m : members) {
        if (!m || (!skipUid.isNull() && m->user_uid() == skipUid))
            continue;
        rows << memberRow(*m);
    }
    return rows;
}

QVariantMap mediaItem(const QVariantMap& row, const QString& url)
{
    return {
        { QStringLiteral("resourceId"), CompanionHost::text(row, QStringLiteral("resource_id")) },
        { QStringLiteral("fileName"), CompanionHost::text(row, QStringLiteral("res_file_name")) },
        { QStringLiteral("sizeHuman"), CompanionHost::text(row, QStringLiteral("res_human_size")) },
        { QStringLiteral("createTime"), CompanionHost::text(row, QStringLiteral("create_time")) },
        { QStringLiteral("url"), url },
    };
}

QString localUid()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    return me ? CompanionHost::orEmpty(me->user_uid()) : QStringLiteral("");
}

QString localNickname()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    return me ? CompanionHost::orEmpty(me->nickname()) : QStringLiteral("");
}

QList<std::shared_ptr<UserEntity>> rosterSnapshot()
{
    QList<std::shared_ptr<UserEntity>> copy;
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    if (!roster)
        return copy;
    // Clones: the main thread may edit a record (a remark) while the answer is built.
    for (const auto& user : roster->getFriendsData().getDataList())
        if (user)
            copy << user->clone();
    return copy;
}

} // namespace CompanionRecords
