#include "companions/MentionSelectVeneerViewController.h"

#include "app/VeneerEngineManager.h"
#include "companions/CompanionRecords.h"
#include "im/rest/HttpRestHelper.h"
#include "ui/HostPalette.h"

#include <utility>

using veneer::MethodReply;

MentionSelectVeneerViewController* MentionSelectVeneerViewController::createWithGroupId(
    const QString& gid, bool needInsertAt, Completion completion)
{
    auto* host
        = new MentionSelectVeneerViewController(VeneerEngineManager::sharedInstance().engineForEntryPoint(kEntryType),
            QString::fromLatin1(kChannel), hostpalette::white);
    host->gid_ = gid;
    host->needInsertAt_ = needInsertAt;
    host->completion_ = std::move(completion);
    return host;
}

void MentionSelectVeneerViewController::viewDidAppear(bool animated)
{
    CompanionHost::viewDidAppear(animated);
    send(QStringLiteral("reload"));
}

void MentionSelectVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(QStringLiteral("getGroupMembers"), [this](const QVariantMap&, MethodReply& reply) {
        // Nobody mentions herself: the chooser lists the others, as the native one does.
        const QString me = CompanionRecords::localUid();
        HttpRestHelper::sharedInstance().submitGetGroupMembersListFromServer(
            gid_,
            [reply, me](bool success, QList<std::shared_ptr<GroupMemberEntity>> members, RestOutcome) {
                if (!success)
                    return answerLoadFailed(reply, QStringLiteral("The group members"));
                reply.success(QVariantMap { { QStringLiteral("members"), CompanionRecords::memberRows(members, me) } });
            },
            nullptr);
    });
    table.add(QStringLiteral("selectMember"), [this](const QVariantMap& args, MethodReply& reply) {
        selectedUserId_ = args.value(QStringLiteral("userId")).toString();
        selectedUserName_ = args.value(QStringLiteral("nickname")).toString();
        reply.success();
    });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) {
        // The page's choice goes to the caller once, however often it says close.
        if (!selectedUserId_.isNull() && completion_)
            std::exchange(completion_, {})(selectedUserId_, orEmpty(selectedUserName_));
        answerAndClose(reply);
    });
    table.add(QStringLiteral("cancel"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
    table.add(
        QStringLiteral("onBackPressed"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
}
