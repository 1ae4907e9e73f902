#include "companions/CompanionScreens.h"

#include "companions/AddFriendVeneerViewController.h"
#include "companions/ContactsVeneerViewController.h"
#include "companions/CreateGroupVeneerViewController.h"
#include "companions/FriendInfoVeneerViewController.h"
#include "companions/FriendReqSendViewController.h"
#include "companions/FriendRequestsVeneerViewController.h"
#include "companions/GroupsVeneerViewController.h"
#include "companions/UserInfoVeneerViewController.h"
#include "screens/ViewControllerFactory.h"

namespace {

QString textAt(const ScreenArguments& arguments, int index)
{
    return index < arguments.values.size() ? arguments.values.at(index).toString() : QString();
}

} // namespace

void CompanionScreens::install()
{
    FriendReqSendViewController::install();
    UserInfoVeneerViewController::install();
    ViewControllerFactory::setMaker(QStringLiteral("ContactsVeneerViewController"),
        [](const ScreenArguments&) { return ContactsVeneerViewController::create(); });
    ViewControllerFactory::setMaker(QStringLiteral("FriendRequestsVeneerViewController"),
        [](const ScreenArguments&) { return FriendRequestsVeneerViewController::create(); });
    ViewControllerFactory::setMaker(QStringLiteral("AddFriendVeneerViewController"),
        [](const ScreenArguments&) { return AddFriendVeneerViewController::create(); });
    ViewControllerFactory::setMaker(QStringLiteral("GroupsVeneerViewController"),
        [](const ScreenArguments&) { return GroupsVeneerViewController::create(); });
    ViewControllerFactory::setMaker(QStringLiteral("CreateGroupVeneerViewController"), [](const ScreenArguments& a) {
        return CreateGroupVeneerViewController::createWithDefaultSelectedUid(textAt(a, 0));
    });
    // The router hands the friend's card in the screen's order: uid, nickname,
    // avatar address, sex, what's up, description. Without a uid there is no one to show.
    ViewControllerFactory::setMaker(
        QStringLiteral("FriendInfoVeneerViewController"), [](const ScreenArguments& a) -> ViewController* {
            if (textAt(a, 0).isEmpty())
                return nullptr;
            return FriendInfoVeneerViewController::createWithFriendId(
                textAt(a, 0), textAt(a, 1), textAt(a, 2), textAt(a, 3), textAt(a, 4), textAt(a, 5));
        });
}
