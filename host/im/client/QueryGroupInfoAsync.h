#pragma once
// Looks a group up on the IM server and opens its info screen; a group the
// user has left is taken out of the local list. Main thread.
#include "im/base/GroupEntity.h"

#include <memory>

class NavigationController;
class QWidget;
class ViewController;

class QueryGroupInfoAsync {
public:
    static void doIt(const QString& gid, const QString& myUserId, ViewController* hudParentViewController);
    static void gotoWatchGroupInfo(const QString& gid, const std::shared_ptr<GroupEntity>& group,
        NavigationController* nav, QWidget* view, ViewController* vc);
};
