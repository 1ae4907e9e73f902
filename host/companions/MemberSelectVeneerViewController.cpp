#include "companions/MemberSelectVeneerViewController.h"

#include "app/LanguageManager.h"
#include "app/VeneerEngineManager.h"
#include "companions/CompanionRecords.h"
#include "im/base/GroupMemberEntity.h"
#include "im/files/AvatarHelper.h"
#include "im/providers/GroupsProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "ui/HostPalette.h"

#include <QSet>

using veneer::MethodReply;

MemberSelectVeneerViewController* MemberSelectVeneerViewController::createWithGroupInfo(
    const std::shared_ptr<GroupEntity>& group, int usedFor)
{
    auto* host
        = new MemberSelectVeneerViewController(VeneerEngineManager::sharedInstance().engineForEntryPoint(kEntryType),
            QString::fromLatin1(kChannel), hostpalette::white);
    host->groupInfo_ = group;
    host->usedFor_ = usedFor;
    return host;
}

void MemberSelectVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(QStringLiteral("getFriendList"), [this](const QVariantMap&, MethodReply& reply) {
        const QString title = usedFor_ == TransferOwner
            ? LanguageManager::sharedManager().localizedString(QStringLiteral("member_select_transfer_owner"))
            : LanguageManager::sharedManager().localizedString(QStringLiteral("member_select_invite"));
        HttpRestHelper::sharedInstance().submitGetGroupMembersListFromServer(
            groupInfo_ ? groupInfo_->g_id() : QString(),
            [reply, title](bool success, QList<std::shared_ptr<GroupMemberEntity>> members, RestOutcome) {
                // Without the members every friend would look invitable.
                if (!success)
                    return answerLoadFailed(reply, QStringLiteral("The group members"));
                QSet<QString> inGroup;
                for (const auto& m : members)
                    if (m)
                        inGroup.insert(m->user_uid());
                QVariantList friends;
                for (const auto& u : CompanionRecords::rosterSnapshot())
                    friends << QVariantMap {
                        { QStringLiteral("userId"), orEmpty(u->user_uid()) },
                        { QStringLiteral("nickname"), orEmpty(u->nickname()) },
                        { QStringLiteral("remark"), orEmpty(u->friendRemark()) },
                        { QStringLiteral("avatarUrl"), orEmpty(AvatarHelper::getUserAvatarDownloadURL(u->user_uid())) },
                        { QStringLiteral("isInGroup"), inGroup.contains(u->user_uid()) },
                    };
                reply.success(
                    QVariantMap { { QStringLiteral("title"), title }, { QStringLiteral("friends"), friends } });
            },
            nullptr);
    });
    table.add(QStringLiteral("confirmInvite"), [this](const QVariantMap& args, MethodReply& reply) {
        const QVariantList uids = args.value(QStringLiteral("uids")).toList();
        if (uids.isEmpty()) {
            reply.success();
            return;
        }
        QHash<QString, QString> nicknames;
        for (const auto& u : CompanionRecords::rosterSnapshot())
            if (!u->user_uid().isEmpty())
                nicknames.insert(u->user_uid(), orEmpty(u->nickname()));
        const QString gid = groupInfo_ ? orEmpty(groupInfo_->g_id()) : QStringLiteral("");
        QVariantList members;
        for (const QVariant& uid : uids)
            members << QVariant(
                QVariantList { gid, uid.toString(), nicknames.value(uid.toString(), QStringLiteral("")) });
        HttpRestHelper::sharedInstance().submitInviteToGroupToServer(
            CompanionRecords::localUid(), orEmpty(GroupsProvider::getMyNickNameInGroupEx(gid)), gid, members,
            [reply](bool success, QString, RestOutcome) {
                if (success)
                    reply.success();
                else
                    reply.error(QStringLiteral("FAILED"), QStringLiteral("Invite failed"));
            },
            nullptr);
    });
    table.add(
        QStringLiteral("onBackPressed"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
}
