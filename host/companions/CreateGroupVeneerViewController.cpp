#include "companions/CreateGroupVeneerViewController.h"

#include "app/VeneerEngineManager.h"
#include "companions/CompanionRecords.h"
#include "im/base/GroupMemberEntity.h"
#include "im/base/UserEntity.h"
#include "im/client/GChatDataHelper.h"
#include "im/client/IMClientManager.h"
#include "im/files/AvatarHelper.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QPointer>

using veneer::MethodReply;

CreateGroupVeneerViewController* CreateGroupVeneerViewController::createWithDefaultSelectedUid(const QString& uid)
{
    auto* host
        = new CreateGroupVeneerViewController(VeneerEngineManager::sharedInstance().engineForEntryPoint(kEntryType),
            QString::fromLatin1(kChannel), hostpalette::white);
    host->defaultSelectedUid_ = uid;
    return host;
}

void CreateGroupVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(QStringLiteral("getFriends"), [this](const QVariantMap&, MethodReply& reply) {
        const QList<std::shared_ptr<UserEntity>> roster = CompanionRecords::rosterSnapshot();
        const QString preselected = orEmpty(defaultSelectedUid_);
        answerLater(reply, [roster, preselected] {
            QVariantList friends;
            for (const auto& u : roster)
                friends << QVariantMap {
                    { QStringLiteral("userId"), orEmpty(u->user_uid()) },
                    { QStringLiteral("nickname"), orEmpty(u->nickname()) },
                    { QStringLiteral("avatarUrl"), orEmpty(AvatarHelper::getUserAvatarDownloadURL(u->user_uid())) },
                };
            return QVariant(QVariantMap {
                { QStringLiteral("friends"), friends }, { QStringLiteral("defaultSelectedUid"), preselected } });
        });
    });
    table.add(QStringLiteral("createGroup"),
        [this](const QVariantMap& args, MethodReply& reply) { createGroup(args, reply); });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
}

void CreateGroupVeneerViewController::viewDidAppear(bool animated)
{
    CompanionHost::viewDidAppear(animated);
    // The page loaded the roster when the engine first showed it: a new
    // opening has it load the roster again, so that a friend made since (one
    // who accepted a moment ago) can be put in the group, with this opening's
    // friend chosen in advance and nothing of the last opening's choice.
    // Coming back to the same opening keeps what was chosen.
    if (appeared_)
        return;
    appeared_ = true;
    send(QStringLiteral("reloadCreateGroup"));
}

void CreateGroupVeneerViewController::createGroup(const QVariantMap& args, MethodReply reply)
{
    // One group per tap: a second request while the first is on its way
    // would make the same group twice.
    if (creating_) {
        // text-check: allow (channel error text the module receives)
        reply.error(QStringLiteral("CREATE_GROUP_BUSY"), QStringLiteral("正在创建群聊"));
        return;
    }
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    QList<std::shared_ptr<GroupMemberEntity>> members;
    QList<std::shared_ptr<UserEntity>> invited;
    for (const QVariant& v : args.value(QStringLiteral("selectedUserIds")).toList()) {
        auto member = std::make_shared<GroupMemberEntity>();
        const QString uid = v.toString();
        member->setUser_uid(uid);
        const auto user = roster ? roster->getFriendInfoByUid2(uid) : nullptr;
        member->setNickname(user ? orEmpty(user->nickname()) : QStringLiteral(""));
        member->setUserAvatarFileName(user ? orEmpty(user->userAvatarFileName()) : QStringLiteral(""));
        members << member;
        auto shown = std::make_shared<UserEntity>();
        shown->setUser_uid(uid);
        shown->setNickname(member->nickname().isEmpty() ? uid : member->nickname());
        invited << shown;
    }
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (me && !members.isEmpty()) {
        auto self = std::make_shared<GroupMemberEntity>();
        self->setUser_uid(me->user_uid());
        self->setNickname(me->nickname());
        self->setUserAvatarFileName(me->userAvatarFileName());
        members << self;
    }
    QPointer<CreateGroupVeneerViewController> weak(this);
    creating_ = true;
    HttpRestHelper::sharedInstance().submitCreateGroupToServer(
        me ? me->user_uid() : QString(), me ? me->nickname() : QString(), members,
        [weak, reply, invited](bool success, std::shared_ptr<GroupEntity> group, RestOutcome) {
            if (weak)
                weak->creating_ = false;
            if (!success || !group || group->g_id().isEmpty()) {
                // text-check: allow (channel error text the module receives)
                reply.error(QStringLiteral("CREATE_GROUP_FAILED"), QStringLiteral("建群失败，请稍后重试"));
                return;
            }
            if (const auto groups = IMClientManager::sharedInstance().getGroupsProvider())
                groups->putGroup(group);
            // The others learn of the group from the server; its maker gets the
            // note of whom it invited, which also puts the new group at the top
            // of the recent chats, as for any other invitation it makes.
            GChatDataHelper::addSystenInfo_inviteMembersSucessForLocalUser(invited, group->g_id(), group->g_name());
            reply.success(true);
            // The chat takes the picker's place: Back leads to where the
            // picker was opened from, never to the picker made for this group.
            if (weak)
                weak->postNavigation([weak, group] {
                    NavigationController* nav = weak->navigationController();
                    if (nav && nav->topViewController() == weak)
                        nav->popViewController(false);
                    ViewControllerFactory::goGroupChattingViewController(
                        nav, group->g_id(), group->g_name(), false, false, {});
                });
        },
        nullptr);
}
