#pragma once
// Looks a user up on the IM server and opens the right screen for a tapped
// user. Main thread; completions run on the main thread.
#include "im/base/UserEntity.h"

#include <functional>
#include <memory>

class NavigationController;
class QWidget;
class ViewController;

class QueryFriendInfoAsync {
public:
    using Complete = std::function<void(bool success, std::shared_ptr<UserEntity> user)>;
    static void doIt(const QString& uid, QWidget* hudParentView, Complete complete);
    static void doIt(bool useMail, const QString& mail, const QString& uid, QWidget* hudParentView,
        NavigationController* nav, bool canOpenChat);
    static void gotoWatchUserInfo(const QString& uid, const std::shared_ptr<UserEntity>& user,
        NavigationController* nav, QWidget* view, ViewController* vc);
};
