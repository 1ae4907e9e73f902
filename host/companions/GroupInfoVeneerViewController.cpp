#include "companions/GroupInfoVeneerViewController.h"

#include "app/VeneerEngineManager.h"
#include "chat/ChatInfoViewController.h"
#include "companions/ChatSearchVeneerViewController.h"
#include "companions/CompanionRecords.h"
#include "companions/GroupQRVeneerViewController.h"
#include "companions/MemberSelectVeneerViewController.h"
#include "companions/TransferOwnerVeneerViewController.h"
#include "im/base/AlarmDto.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/GChatDataHelper.h"
#include "im/client/IMClientManager.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Log.h"
#include "os/NotificationCenter.h"
#include "os/UserDefaults.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QPointer>

using veneer::MethodReply;

namespace {

// text-check: allow (log tag)
const QString kTag = QStringLiteral("【Veneer GroupInfo】");
const QString kShowNickPrefix = QStringLiteral("group_show_nick_");

void failWith(const MethodReply& reply, const QString& message)
{
    reply.error(QStringLiteral("FAILED"), message);
}

// A write counts only when the call went through and the server said "1".
HttpRestHelper::TextDone acceptedWhenOne(std::function<void(bool)> done)
{
    return [done = std::move(done)](
               bool success, QString value, RestOutcome) { done(success && value == QLatin1String("1")); };
}

} // namespace

GroupInfoVeneerViewController* GroupInfoVeneerViewController::createWithGroupInfo(
    const std::shared_ptr<GroupEntity>& group)
{
    auto* host = new GroupInfoVeneerViewController(
        VeneerEngineManager::sharedInstance().createScopedEngineForEntryPoint(kEntryType),
        QString::fromLatin1(kChannel), hostpalette::white);
    host->groupInfo_ = group;
    host->groupId_ = group ? orEmpty(group->g_id()) : QStringLiteral("");
    return host;
}

GroupInfoVeneerViewController* GroupInfoVeneerViewController::create()
{
    return createWithGroupInfo(nullptr);
}

int GroupInfoVeneerViewController::safeIntFromString(const QString& text)
{
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128)
        ++end;
    bool ok = false;
    const int value = t.left(end).toInt(&ok);
    return ok ? value : 0;
}

bool GroupInfoVeneerViewController::getShowNickForGroup(const QString& gid)
{
    const QString key = kShowNickPrefix + gid;
    UserDefaults& defaults = UserDefaults::standard();
    return !defaults.contains(key) || defaults.boolForKey(key);
}

QVariantMap GroupInfoVeneerViewController::groupCard(const GroupEntity& g)
{
    const QString gid = orEmpty(g.g_id());
    const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider();
    return {
        { QStringLiteral("groupId"), gid },
        { QStringLiteral("groupName"), orEmpty(g.g_name()) },
        { QStringLiteral("groupOwnerUid"), orEmpty(g.g_owner_user_uid()) },
        { QStringLiteral("groupOwnerName"), orEmpty(g.g_owner_name()) },
        { QStringLiteral("groupNotice"), orEmpty(g.g_notice()) },
        { QStringLiteral("myNicknameInGroup"), orEmpty(GroupsProvider::getMyNickNameInGroup(g.nickname_ingroup())) },
        { QStringLiteral("memberCount"), safeIntFromString(g.g_member_count()) },
        { QStringLiteral("isGroupOwner"), GroupsProvider::isGroupOwner(g.g_owner_user_uid()) },
        { QStringLiteral("noAddFriend"), g.g_no_add_friend() == QLatin1String("1") },
        { QStringLiteral("showNick"), getShowNickForGroup(gid) },
        { QStringLiteral("msgMuted"), !UserDefaultsToolKits::isChatMsgToneOpen(gid) },
        { QStringLiteral("isPinned"), alarms && alarms->isAlwaysTop(AlarmDto::GroupChat, gid) },
    };
}

bool GroupInfoVeneerViewController::isOwner() const
{
    return groupInfo_ && GroupsProvider::isGroupOwner(groupInfo_->g_owner_user_uid());
}

GroupInfoVeneerViewController::~GroupInfoVeneerViewController()
{
    NotificationCenterFactory::groupNoticeArrived_REMOVE(this);
}

void GroupInfoVeneerViewController::viewDidLoad()
{
    CompanionHost::viewDidLoad();
    QPointer<GroupInfoVeneerViewController> weak(this);
    NotificationCenterFactory::groupNoticeArrived_ADD(this, [weak](const Notification& n) {
        if (weak && !weak->groupId_.isEmpty()
            && NotificationCenterFactory::postedObject(n).toString() == weak->groupId_)
            weak->send(QStringLiteral("reloadGroupInfo"));
    });
}

void GroupInfoVeneerViewController::viewDidAppear(bool animated)
{
    CompanionHost::viewDidAppear(animated);
    if (hasAppeared_ && needsReloadOnReturn_) {
        needsReloadOnReturn_ = false;
        send(QStringLiteral("reloadGroupInfo"));
    }
    hasAppeared_ = true;
}

void GroupInfoVeneerViewController::openScreen(std::function<ViewController*()> make)
{
    postNavigation([this, make = std::move(make)] {
        if (NavigationController* nav = navigationController())
            nav->pushViewController(make(), true);
    });
}

void GroupInfoVeneerViewController::members(MethodReply reply)
{
    HttpRestHelper::sharedInstance().submitGetGroupMembersListFromServer(
        groupId_,
        [reply](bool success, QList<std::shared_ptr<GroupMemberEntity>> list, RestOutcome) {
            // An empty list would read as a group of nobody.
            if (!success)
                return answerLoadFailed(reply, QStringLiteral("The group members"));
            const QVariantList rows = CompanionRecords::memberRows(list);
            reply.success(QVariantMap {
                { QStringLiteral("members"), rows }, { QStringLiteral("totalCount"), int(rows.size()) } });
        },
        nullptr);
}

void GroupInfoVeneerViewController::write(MethodReply reply, bool ownerOnly, const QString& failText,
    std::function<void(const QString& me, Accepted done)> send,
    std::function<void(const std::shared_ptr<GroupEntity>& group)> apply, bool closeAfter)
{
    const QString me = CompanionRecords::localUid();
    // Only the owner may change what is the owner's; the server is asked
    // nothing for anyone else (it would refuse as well).
    if (!groupInfo_ || me.isEmpty() || (ownerOnly && !isOwner())) {
        failWith(reply, failText);
        return;
    }
    QPointer<GroupInfoVeneerViewController> weak(this);
    const std::shared_ptr<GroupEntity> group = groupInfo_;
    send(me, [weak, reply, failText, group, apply, closeAfter](bool accepted) {
        if (!accepted) {
            failWith(reply, failText);
            return;
        }
        apply(group);
        reply.success();
        if (closeAfter && weak)
            weak->postNavigation([weak] { weak->closeHost(); });
    });
}

void GroupInfoVeneerViewController::removeLocally(const QString& gid)
{
    // The group's chat goes with it.
    NotificationCenterFactory::quitOrDismissGroupComplete_POST();
    IMClientManager& im = IMClientManager::sharedInstance();
    if (const auto alarms = im.getAlarmsProvider())
        alarms->removeGroupChatMessageAlarm(gid);
    if (const auto groups = im.getGroupsProvider()) {
        const int index = groups->getIndex(gid);
        if (index >= 0)
            groups->remove(index, true);
    }
}

void GroupInfoVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(QStringLiteral("getGroupInfo"), [this](const QVariantMap&, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("获取群信息"));
        if (!groupInfo_) {
            reply.error(QStringLiteral("NO_DATA"), QStringLiteral("Group info not available"));
            return;
        }
        // The server's record (a new owner, the member count), the one kept
        // here when it does not answer.
        const auto groups = IMClientManager::sharedInstance().getGroupsProvider();
        if (!groups) {
            reply.success(groupCard(*groupInfo_));
            return;
        }
        QPointer<GroupInfoVeneerViewController> weak(this);
        groups->refreshGroup(groupId_, [weak, reply](const std::shared_ptr<GroupEntity>& fresh) {
            if (!weak)
                return;
            if (fresh)
                weak->groupInfo_ = fresh;
            reply.success(groupCard(*weak->groupInfo_));
        });
    });
    const auto membersHandler = [this](const QVariantMap&, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("获取群成员"));
        members(reply);
    };
    table.add(QStringLiteral("getGroupMembers"), membersHandler);
    table.add(QStringLiteral("getMoreGroupMembers"), membersHandler);

    // The three texts: sent, then kept in the record and the groups list.
    struct TextWrite {
        const char* method;
        const char* key;
        QString logLine;
        bool ownerOnly;
        const char* failText;
        std::function<void(const QString& value, const QString& gid, const QString& me, HttpRestHelper::TextDone)> send;
        std::function<void(GroupEntity& group, const QString& value)> set;
    };
    const TextWrite writes[] = {
        { "setGroupName", "name", QStringLiteral("【Veneer GroupInfo】设置群名: "), true, "Failed to update group name",
            [](const QString& name, const QString& gid, const QString& me, HttpRestHelper::TextDone done) {
                HttpRestHelper::sharedInstance().submitGroupNameModifiyToServer(
                    name, gid, me, GroupsProvider::getMyNickNameInGroupEx(gid), std::move(done), nullptr);
            },
            [](GroupEntity& group, const QString& name) {
                group.setG_name(name);
                GChatDataHelper::addSystemInfo_groupNameChangedForLocalUser(group.g_id(), name);
            } },
        { "setMyNickname", "nickname", QStringLiteral("【Veneer GroupInfo】设置我的群昵称: "), false,
            "Failed to update nickname",
            [](const QString& nickname, const QString& gid, const QString& me, HttpRestHelper::TextDone done) {
                HttpRestHelper::sharedInstance().submitGroupNickNameModifiyToServer(
                    nickname, gid, me, std::move(done), nullptr);
            },
            [](GroupEntity& group, const QString& nickname) { group.setNickname_ingroup(nickname); } },
        { "setGroupNotice", "notice", QStringLiteral("【Veneer GroupInfo】设置群公告: "), true,
            "Failed to update notice",
            [](const QString& notice, const QString& gid, const QString& me, HttpRestHelper::TextDone done) {
                HttpRestHelper::sharedInstance().submitGroupNoticeModifiyToServer(
                    notice, me, gid, std::move(done), nullptr);
            },
            [](GroupEntity& group, const QString& notice) { group.setG_notice(notice); } },
    };
    for (const TextWrite& w : writes) {
        table.add(QString::fromLatin1(w.method), [this, w](const QVariantMap& args, MethodReply& reply) {
            const QString value = text(args, QString::fromLatin1(w.key));
            Log::info(w.logLine + value);
            const QString gid = groupId_;
            write(
                reply, w.ownerOnly, QString::fromLatin1(w.failText),
                [w, value, gid](const QString& me, Accepted done) { w.send(value, gid, me, acceptedWhenOne(done)); },
                [w, value](const std::shared_ptr<GroupEntity>& group) {
                    w.set(*group, value);
                    if (const auto groups = IMClientManager::sharedInstance().getGroupsProvider())
                        groups->updateGroup(group);
                });
        });
    }
    table.add(QStringLiteral("setNoAddFriend"), [this](const QVariantMap& args, MethodReply& reply) {
        const bool on = args.value(QStringLiteral("noAddFriend")).toBool();
        Log::info(kTag + QStringLiteral("设置禁止加好友: %1").arg(on));
        const QString gid = groupId_;
        write(
            reply, true, QStringLiteral("Failed to update setting"),
            [on, gid](const QString& me, Accepted done) {
                HttpRestHelper::sharedInstance().submitSetNoAddFriendToServer(
                    me, gid, on ? 1 : 0, acceptedWhenOne(done), nullptr);
            },
            [on](const std::shared_ptr<GroupEntity>& group) {
                group->setG_no_add_friend(on ? QStringLiteral("1") : QStringLiteral("0"));
            });
    });
    table.add(QStringLiteral("setShowNick"), [this](const QVariantMap& args, MethodReply& reply) {
        const bool show = args.value(QStringLiteral("show")).toBool();
        Log::info(kTag + QStringLiteral("设置显示群昵称: %1").arg(show));
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setBool(kShowNickPrefix + groupId_, show);
        defaults.synchronize();
        NotificationCenter::defaultCenter().post(
            QStringLiteral("kGroupShowNickChanged"), nullptr, { { QStringLiteral("object"), groupId_ } });
        reply.success();
    });
    table.add(QStringLiteral("setMsgMuted"), [this](const QVariantMap& args, MethodReply& reply) {
        const bool muted = args.value(QStringLiteral("muted")).toBool();
        Log::info(kTag + QStringLiteral("设置消息免打扰: %1").arg(muted));
        UserDefaultsToolKits::setChatMsgToneOpen(!muted, groupId_);
        reply.success();
    });
    table.add(QStringLiteral("setPinned"), [this](const QVariantMap& args, MethodReply& reply) {
        const bool pinned = args.value(QStringLiteral("pinned")).toBool();
        Log::info(kTag + QStringLiteral("设置置顶: %1").arg(pinned));
        AlarmsProvider::doSetAlwaysTopNow(
            pinned, AlarmDto::GroupChat, groupId_, groupInfo_ ? orEmpty(groupInfo_->g_name()) : QStringLiteral(""));
        reply.success();
    });
    table.add(QStringLiteral("clearHistory"), [this](const QVariantMap&, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("清空聊天记录"));
        ChatInfoViewController::clearHistory(AlarmDto::GroupChat, groupId_, view(), [reply](bool) { reply.success(); });
    });
    table.add(QStringLiteral("searchHistory"), [this](const QVariantMap&, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("查找聊天记录"));
        reply.success();
        openScreen([this] { return ChatSearchVeneerViewController::createWithGroupInfo(groupInfo_); });
    });
    table.add(QStringLiteral("openGroupQRCode"), [this](const QVariantMap&, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("打开群二维码"));
        reply.success();
        openScreen([this] { return GroupQRVeneerViewController::createWithGroupInfo(groupInfo_); });
    });
    table.add(QStringLiteral("viewUserInfo"), [this](const QVariantMap& args, MethodReply& reply) {
        const QString uid = text(args, QStringLiteral("userId"));
        Log::info(kTag + QStringLiteral("查看用户资料: %1").arg(uid));
        reply.success();
        if (uid.isEmpty())
            return;
        postNavigation([this, uid] {
            QueryFriendInfoAsync::gotoWatchUserInfo(uid, nullptr, navigationController(), view(), this);
        });
    });
    table.add(QStringLiteral("inviteMembers"), [this](const QVariantMap&, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("邀请成员"));
        needsReloadOnReturn_ = true;
        reply.success();
        openScreen([this] {
            return MemberSelectVeneerViewController::createWithGroupInfo(
                groupInfo_, MemberSelectVeneerViewController::InviteMembers);
        });
    });
    table.add(QStringLiteral("transferOwner"), [this](const QVariantMap&, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("转让群主"));
        needsReloadOnReturn_ = true;
        reply.success();
        openScreen([this] { return TransferOwnerVeneerViewController::createWithGroupInfo(groupInfo_); });
    });
    table.add(QStringLiteral("deleteMember"), [this](const QVariantMap& args, MethodReply& reply) {
        const QString uid = text(args, QStringLiteral("userId"));
        Log::info(kTag + QStringLiteral("移除成员: %1").arg(uid));
        const QString gid = groupId_;
        if (uid.isEmpty()) {
            failWith(reply, QStringLiteral("Failed to remove member"));
            return;
        }
        write(
            reply, true, QStringLiteral("Failed to remove member"),
            [uid, gid](const QString& me, Accepted done) {
                HttpRestHelper::sharedInstance().submitDeleteOrQuitGroupToServer(me,
                    GroupsProvider::getMyNickNameInGroupEx(gid), gid,
                    { QVariant(QVariantList { gid, uid, QStringLiteral("") }) }, acceptedWhenOne(done), nullptr);
            },
            [](const std::shared_ptr<GroupEntity>&) {});
    });
    table.add(QStringLiteral("dismissGroup"), [this](const QVariantMap&, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("解散群组"));
        const QString gid = groupId_;
        const QString nickname
            = groupInfo_ ? GroupsProvider::getMyNickNameInGroup(groupInfo_->nickname_ingroup()) : QStringLiteral("");
        write(
            reply, true, QStringLiteral("Failed to dismiss group"),
            [gid, nickname](const QString& me, Accepted done) {
                HttpRestHelper::sharedInstance().submitDismissGroupToServer(
                    me, orEmpty(nickname), gid, acceptedWhenOne(done), nullptr);
            },
            [gid](const std::shared_ptr<GroupEntity>&) { removeLocally(gid); }, true);
    });
    table.add(QStringLiteral("exitGroup"), [this](const QVariantMap&, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("退出群聊"));
        const QString gid = groupId_;
        write(
            reply, false, QStringLiteral("Failed to exit group"),
            [gid](const QString& me, Accepted done) {
                const QString nickname = orEmpty(GroupsProvider::getMyNickNameInGroupEx(gid));
                HttpRestHelper::sharedInstance().submitDeleteOrQuitGroupToServer(me, nickname, gid,
                    { QVariant(QVariantList { gid, me, nickname }) }, acceptedWhenOne(done), nullptr);
            },
            [gid](const std::shared_ptr<GroupEntity>&) { removeLocally(gid); }, true);
    });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("关闭"));
        answerAndClose(reply);
    });
}
