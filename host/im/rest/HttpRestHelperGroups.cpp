// HttpRestHelper: the group calls.
#include "im/rest/HttpRestHelper.h"
#include "im/rest/HttpRestParsing.h"
#include "os/Log.h"

using namespace restparsing;

void HttpRestHelper::submitGetGroupsListFromServer(const QString& uid, GroupsDone complete, QWidget* hudParentView)
{
    send(QStringLiteral("submitGetGroupsListFromServer"), text(uid), hudParentView,
        recordsReply<GroupEntity>(std::move(complete)));
}

void HttpRestHelper::submitGetGroupInfoToServer(
    const QString& gid, const QString& myUserId, GroupDone complete, QWidget* hudParentView)
{
    send(QStringLiteral("submitGetGroupInfoToServer"),
        QVariantMap { { "gid", text(gid) }, { "my_user_id", text(myUserId) } }, hudParentView,
        recordReply<GroupEntity>(std::move(complete)));
}

void HttpRestHelper::submitGetGroupMembersListFromServer(
    const QString& gid, MembersDone complete, QWidget* hudParentView)
{
    send(QStringLiteral("submitGetGroupMembersListFromServer"), text(gid), hudParentView,
        [complete](bool ok, const QString& value, RestOutcome outcome) {
            if (!complete)
                return;
            if (!ok || value.isEmpty()) {
                complete(false, {}, outcome);
                return;
            }
            const QVariant parsed = parseJson(value);
            if (parsed.typeId() != QMetaType::QVariantList) {
                Log::warn(QStringLiteral("【群成员列表】服务端返回格式异常(非数组)，网络不稳定时可能发生"));
                complete(false, {}, RestOutcome::Refused);
                return;
            }
            QList<std::shared_ptr<GroupMemberEntity>> members;
            for (const QVariant& e : parsed.toList())
                if (e.typeId() == QMetaType::QVariantMap)
                    members.append(ORUToolKits::fromDictionaryToObject<GroupMemberEntity>(e));
            complete(true, members, outcome);
        });
}

void HttpRestHelper::submitCreateGroupToServer(const QString& localUid, const QString& localUserNickname,
    const QList<std::shared_ptr<GroupMemberEntity>>& members, GroupDone complete, QWidget* hudParentView)
{
    const QVariantMap data { { "owner_uid", text(localUid) }, { "owner_nickname", text(localUserNickname) },
        { "members", ORUToolKits::toJSONForObjectsArray(members) } };
    send(QStringLiteral("submitCreateGroupToServer"), data, hudParentView,
        [complete](bool ok, const QString& value, RestOutcome outcome) {
            if (!complete)
                return;
            if (ok && value != QLatin1String("0"))
                complete(true, ORUToolKits::fromJSON<GroupEntity>(value), outcome);
            else
                complete(false, nullptr, ok ? RestOutcome::Refused : outcome);
        });
}

void HttpRestHelper::submitGroupNameModifiyToServer(const QString& groupName, const QString& gid,
    const QString& modifyByUid, const QString& modifyByNickname, TextDone complete, QWidget* hudParentView)
{
    sendValue(QStringLiteral("submitGroupNameModifiyToServer"),
        QVariantMap { { "group_name", text(groupName) }, { "gid", text(gid) }, { "modify_by_uid", text(modifyByUid) },
            { "modify_by_nickname", text(modifyByNickname) } },
        std::move(complete), hudParentView);
}

void HttpRestHelper::submitGroupNickNameModifiyToServer(const QString& nicknameInGroup, const QString& gid,
    const QString& userUid, TextDone complete, QWidget* hudParentView)
{
    sendValue(QStringLiteral("submitGroupNickNameModifiyToServer"),
        QVariantMap {
            { "nickname_ingroup", text(nicknameInGroup) }, { "gid", text(gid) }, { "user_uid", text(userUid) } },
        std::move(complete), hudParentView);
}

void HttpRestHelper::submitGroupNoticeModifiyToServer(const QString& notice, const QString& noticeUpdateUid,
    const QString& gid, TextDone complete, QWidget* hudParentView)
{
    sendValue(QStringLiteral("submitGroupNoticeModifiyToServer"),
        QVariantMap {
            { "g_notice", text(notice) }, { "g_notice_updateuid", text(noticeUpdateUid) }, { "g_id", text(gid) } },
        std::move(complete), hudParentView);
}

void HttpRestHelper::submitDeleteOrQuitGroupToServer(const QString& delOprUid, const QString& delOprNickname,
    const QString& gid, const QVariantList& membersBeDelete, TextDone complete, QWidget* hudParentView)
{
    sendValue(QStringLiteral("submitDeleteOrQuitGroupToServer"),
        QVariantMap { { "del_opr_uid", text(delOprUid) }, { "del_opr_nickname", text(delOprNickname) },
            { "gid", text(gid) }, { "members", ORUToolKits::toJSON(QVariant(membersBeDelete)) } },
        std::move(complete), hudParentView);
}

void HttpRestHelper::submitInviteToGroupToServer(const QString& inviteUid, const QString& inviteNickname,
    const QString& inviteToGid, const QVariantList& members, TextDone complete, QWidget* hudParentView)
{
    submitInviteToGroupToServer(
        QStringLiteral("0"), inviteUid, inviteNickname, inviteToGid, members, std::move(complete), hudParentView);
}

void HttpRestHelper::submitInviteToGroupToServer(const QString& srcFrom, const QString& inviteUid,
    const QString& inviteNickname, const QString& inviteToGid, const QVariantList& members, TextDone complete,
    QWidget* hudParentView)
{
    sendValue(QStringLiteral("submitInviteToGroupToServer"),
        QVariantMap { { "src_from", text(srcFrom) }, { "invite_uid", text(inviteUid) },
            { "invite_nickname", text(inviteNickname) }, { "invite_to_gid", text(inviteToGid) },
            { "members", ORUToolKits::toJSON(QVariant(members)) } },
        std::move(complete), hudParentView);
}

void HttpRestHelper::submitTransferGroupToServer(const QString& oldOwnerUid, const QString& newOwnerUid,
    const QString& newOwnerNickname, const QString& gid, TextDone complete, QWidget* hudParentView)
{
    sendValue(QStringLiteral("submitTransferGroupToServer"),
        QVariantMap { { "old_owner_uid", text(oldOwnerUid) }, { "new_owner_uid", text(newOwnerUid) },
            { "new_owner_nickname", text(newOwnerNickname) }, { "g_id", text(gid) } },
        std::move(complete), hudParentView);
}

void HttpRestHelper::submitDismissGroupToServer(const QString& ownerUid, const QString& ownerNickname,
    const QString& gid, TextDone complete, QWidget* hudParentView)
{
    sendValue(QStringLiteral("submitDismissGroupToServer"),
        QVariantMap {
            { "owner_uid", text(ownerUid) }, { "owner_nickname", text(ownerNickname) }, { "g_id", text(gid) } },
        std::move(complete), hudParentView);
}

void HttpRestHelper::submitSetNoAddFriendToServer(
    const QString& ownerUid, const QString& gid, int noAddFriend, TextDone complete, QWidget* hudParentView)
{
    sendValue(QStringLiteral("submitSetNoAddFriendToServer"),
        QVariantMap {
            { "owner_uid", text(ownerUid) }, { "gid", text(gid) }, { "no_add_friend", QString::number(noAddFriend) } },
        std::move(complete), hudParentView);
}
