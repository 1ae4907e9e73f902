#pragma once
// Opens the messaging side's screens from the companion hosts: the companion
// hosts themselves, pushed on the given navigation controller, and the chat
// screens and native editors, which other parts of the host install as
// openers (until one is installed the call is only logged). Main thread only.
#include <QString>
#include <functional>
#include <memory>

class NavigationController;
class UserEntity;

class ViewControllerFactory {
public:
    using ChatOpener = std::function<void(const QString& uid, const QString& nickname, NavigationController* nav,
                                          bool popToRootFirst, const QString& highlightFp)>;
    using GroupChatOpener = std::function<void(NavigationController* nav, const QString& gid, const QString& gname,
                                               bool animated, bool popToRootFirst, const QString& highlightFp)>;
    using RemarkEditorOpener = std::function<void(NavigationController* nav, const QString& uid)>;

    static void goContactsViewController(NavigationController* nav);
    static void goVerificationsViewController(NavigationController* nav);
    static void goFindFriendViewController(NavigationController* nav);
    static void goGroupsViewController(NavigationController* nav);
    static void goCreateGroupVeneerViewController(NavigationController* nav, const QString& defaultSelectedUid);
    // The friend-info screen of the user, on its own engine.
    static void goFriendInfoViewController(NavigationController* nav, const std::shared_ptr<UserEntity>& user,
                                           bool canOpenChat);

    static void goChatViewController(const QString& uid, const QString& nickname, NavigationController* nav,
                                     bool popToRootFirst, const QString& highlightFp);
    static void goGroupChattingViewController(NavigationController* nav, const QString& gid, const QString& gname,
                                              bool animated, bool popToRootFirst, const QString& highlightFp);
    static void goFriendRemarkEditViewController(NavigationController* nav, const QString& uid);

    static void setChatOpener(ChatOpener opener);
    static void setGroupChatOpener(GroupChatOpener opener);
    static void setRemarkEditorOpener(RemarkEditorOpener opener);
    // Removes every installed opener.
    static void reset();
};
