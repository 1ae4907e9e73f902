#include "CompanionHomes.h"

#include "AddFriendPage.h"
#include "ChatInfoPage.h"
#include "ChatSearchPage.h"
#include "ContactsPage.h"
#include "CreateGroupPage.h"
#include "ForwardTargetPage.h"
#include "FriendInfoPageWrapper.h"
#include "FriendRequestsPage.h"
#include "GroupInfoPageWrapper.h"
#include "GroupInvitePage.h"
#include "GroupsPage.h"
#include "MemberSelectPage.h"
#include "MentionSelectPage.h"
#include "OwnProfileEntryWrapper.h"
#include "TransferOwnerPage.h"

namespace companions {

QWidget* makeHome(const QString& home)
{
    if (home == QLatin1String("ContactsPage"))
        return new ContactsPage();
    if (home == QLatin1String("GroupsPage"))
        return new GroupsPage();
    if (home == QLatin1String("CreateGroupPage"))
        return new CreateGroupPage();
    if (home == QLatin1String("TransferOwnerPage"))
        return new TransferOwnerPage();
    if (home == QLatin1String("MemberSelectPage"))
        return new MemberSelectPage();
    if (home == QLatin1String("MentionSelectPage"))
        return new MentionSelectPage();
    if (home == QLatin1String("FriendInfoPageWrapper"))
        return new FriendInfoPageWrapper();
    if (home == QLatin1String("FriendRequestsPage"))
        return new FriendRequestsPage();
    if (home == QLatin1String("AddFriendPage"))
        return new AddFriendPage();
    if (home == QLatin1String("GroupInfoPageWrapper"))
        return new GroupInfoPageWrapper();
    if (home == QLatin1String("GroupInvitePage"))
        return new GroupInvitePage();
    if (home == QLatin1String("ForwardTargetPage"))
        return new ForwardTargetPage();
    if (home == QLatin1String("ChatInfoPageWrapper"))
        return new ChatInfoPageWrapper();
    if (home == QLatin1String("ChatSearchPage"))
        return new ChatSearchPage();
    if (home == QLatin1String("_ProfileEntryWrapper"))
        return new ProfileEntryWrapper();
    return nullptr;
}

} // namespace companions
