#include "companions/TransferOwnerVeneerViewController.h"

#include "app/VeneerEngineManager.h"
#include "companions/CompanionRecords.h"
#include "im/providers/GroupsProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "ui/HostPalette.h"

#include <QPointer>

using veneer::MethodReply;

TransferOwnerVeneerViewController* TransferOwnerVeneerViewController::createWithGroupInfo(
    const std::shared_ptr<GroupEntity>& group)
{
    auto* host
        = new TransferOwnerVeneerViewController(VeneerEngineManager::sharedInstance().engineForEntryPoint(kEntryType),
            QString::fromLatin1(kChannel), hostpalette::white);
    host->groupInfo_ = group;
    host->groupId_ = group ? group->g_id() : QString();
    return host;
}

void TransferOwnerVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(QStringLiteral("getGroupMembers"), [this](const QVariantMap&, MethodReply& reply) {
        const QString me = CompanionRecords::localUid();
        HttpRestHelper::sharedInstance().submitGetGroupMembersListFromServer(
            groupId_,
            [reply, me](bool success, QList<std::shared_ptr<GroupMemberEntity>> members, RestOutcome) {
                if (!success)
                    return answerLoadFailed(reply, QStringLiteral("The group members"));
                reply.success(QVariantMap { { QStringLiteral("members"), CompanionRecords::memberRows(members, me) } });
            },
            nullptr);
    });
    table.add(QStringLiteral("transferTo"), [this](const QVariantMap& args, MethodReply& reply) {
        transferTo(text(args, QStringLiteral("userId")), reply);
    });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
    table.add(
        QStringLiteral("onBackPressed"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
}

void TransferOwnerVeneerViewController::transferTo(const QString& userId, MethodReply reply)
{
    const auto failed = [reply] {
        // text-check: allow (channel error text the module receives)
        reply.error(QStringLiteral("FAILED"), QStringLiteral("转让群主失败"));
    };
    // Only the owner may hand the group on; asking the server for anyone else
    // would only be refused there.
    if (!groupInfo_ || !GroupsProvider::isGroupOwner(groupInfo_->g_owner_user_uid()) || userId.isEmpty()) {
        failed();
        return;
    }
    const QString gid = groupId_;
    const QString me = CompanionRecords::localUid();
    QPointer<TransferOwnerVeneerViewController> weak(this);
    HttpRestHelper::sharedInstance().submitGetGroupMembersListFromServer(
        gid,
        [weak, reply, failed, gid, me, userId](bool, QList<std::shared_ptr<GroupMemberEntity>> members, RestOutcome) {
            QString name = QStringLiteral("");
            for (const auto& m : members) {
                if (m && m->user_uid() == userId) {
                    name = orEmpty(GroupsProvider::getNickNameInGroup(m->nickname(), m->nickname_ingroup()));
                    break;
                }
            }
            HttpRestHelper::sharedInstance().submitTransferGroupToServer(
                me, userId, name, gid,
                [weak, reply, failed](bool success, QString, RestOutcome) {
                    if (!success) {
                        failed();
                        return;
                    }
                    reply.success();
                    if (weak)
                        weak->postNavigation([weak] { weak->closeHost(); });
                },
                nullptr);
        },
        nullptr);
}
