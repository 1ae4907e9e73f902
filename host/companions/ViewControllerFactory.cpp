#include "companions/ViewControllerFactory.h"

#include "companions/AddFriendVeneerViewController.h"
#include "companions/ContactsVeneerViewController.h"
#include "companions/CreateGroupVeneerViewController.h"
#include "companions/FriendInfoVeneerViewController.h"
#include "companions/FriendRequestsVeneerViewController.h"
#include "companions/GroupsVeneerViewController.h"

#include "im/base/UserEntity.h"
#include "im/files/AvatarHelper.h"
#include "os/Log.h"
#include "ui/NavigationController.h"

namespace {
ViewControllerFactory::ChatOpener g_chat;
ViewControllerFactory::GroupChatOpener g_groupChat;
ViewControllerFactory::RemarkEditorOpener g_remark;

void push(NavigationController* nav, ViewController* vc)
{
    if (nav)
        nav->pushViewController(vc, true);
    else
        delete vc;
}
} // namespace

void ViewControllerFactory::goContactsViewController(NavigationController* nav)
{
    push(nav, ContactsVeneerViewController::create());
}

void ViewControllerFactory::goVerificationsViewController(NavigationController* nav)
{
    push(nav, FriendRequestsVeneerViewController::create());
}

void ViewControllerFactory::goFindFriendViewController(NavigationController* nav)
{
    push(nav, AddFriendVeneerViewController::create());
}

void ViewControllerFactory::goGroupsViewController(NavigationController* nav)
{
    push(nav, GroupsVeneerViewController::create());
}

void ViewControllerFactory::goCreateGroupVeneerViewController(NavigationController* nav,
                                                              const QString& defaultSelectedUid)
{
    push(nav, CreateGroupVeneerViewController::createWithDefaultSelectedUid(defaultSelectedUid));
}

void ViewControllerFactory::goFriendInfoViewController(NavigationController* nav,
                                                       const std::shared_ptr<UserEntity>& user, bool)
{
    if (!user)
        return;
    push(nav, FriendInfoVeneerViewController::createWithFriendId(
                  user->user_uid(), user->nickname(), AvatarHelper::getUserAvatarDownloadURL(user->user_uid()),
                  user->user_sex(), user->whatsUp(), user->userDesc()));
}

void ViewControllerFactory::goChatViewController(const QString& uid, const QString& nickname,
                                                 NavigationController* nav, bool popToRootFirst,
                                                 const QString& highlightFp)
{
    if (g_chat)
        g_chat(uid, nickname, nav, popToRootFirst, highlightFp);
    else
        Log::info(QStringLiteral("【ViewControllerFactory】没有聊天界面"));
}

void ViewControllerFactory::goGroupChattingViewController(NavigationController* nav, const QString& gid,
                                                          const QString& gname, bool animated, bool popToRootFirst,
                                                          const QString& highlightFp)
{
    if (g_groupChat)
        g_groupChat(nav, gid, gname, animated, popToRootFirst, highlightFp);
    else
        Log::info(QStringLiteral("【ViewControllerFactory】没有群聊界面"));
}

void ViewControllerFactory::goFriendRemarkEditViewController(NavigationController* nav, const QString& uid)
{
    if (g_remark)
        g_remark(nav, uid);
    else
        Log::info(QStringLiteral("【ViewControllerFactory】没有备注编辑界面"));
}

void ViewControllerFactory::setChatOpener(ChatOpener opener) { g_chat = std::move(opener); }
void ViewControllerFactory::setGroupChatOpener(GroupChatOpener opener) { g_groupChat = std::move(opener); }
void ViewControllerFactory::setRemarkEditorOpener(RemarkEditorOpener opener) { g_remark = std::move(opener); }

void ViewControllerFactory::reset()
{
    g_chat = {};
    g_groupChat = {};
    g_remark = {};
}
