#include "companions/CompanionScreens.h"

#include "companions/AddFriendVeneerViewController.h"
#include "companions/ChatInfoVeneerViewController.h"
#include "companions/ChatSearchVeneerViewController.h"
#include "companions/ContactsVeneerViewController.h"
#include "companions/CreateGroupVeneerViewController.h"
#include "companions/ForwardTargetVeneerViewController.h"
#include "companions/FriendInfoVeneerViewController.h"
#include "companions/FriendReqSendViewController.h"
#include "companions/FriendRequestsVeneerViewController.h"
#include "companions/GroupInfoVeneerViewController.h"
#include "companions/GroupQRVeneerViewController.h"
#include "companions/GroupsVeneerViewController.h"
#include "companions/MentionSelectVeneerViewController.h"
#include "companions/UserInfoVeneerViewController.h"
#include "screens/ViewControllerFactory.h"

namespace {

QString textAt(const ScreenArguments& arguments, int index)
{
    return index < arguments.values.size() ? arguments.values.at(index).toString() : QString();
}

// The chat's own companions: its information, the search of its history and
// the forward of its messages.
void installChatCompanions()
{
    ViewControllerFactory::setMaker(QStringLiteral("ChatInfoVeneerViewController"), [](const ScreenArguments& a) {
        return ChatInfoVeneerViewController::createWithUid(textAt(a, 0), textAt(a, 1));
    });
    ViewControllerFactory::setMaker(
        QStringLiteral("ChatSearchVeneerViewController"), [](const ScreenArguments& a) -> ViewController* {
            if (a.group)
                return ChatSearchVeneerViewController::createWithGroupInfo(a.group);
            return ChatSearchVeneerViewController::createWithUid(textAt(a, 0), textAt(a, 1));
        });
    ViewControllerFactory::setForwardTargetMaker(
        [](ForwardTargetRequest request) { return ForwardTargetVeneerViewController::create(std::move(request)); });
    // A card to send: the contacts or the groups in their selection mode.
    ViewControllerFactory::setCardChooserMaker(
        [](bool groups, int chatType, const QString& toId, ViewControllerFactory::CardChoice done) -> ViewController* {
            auto chosen = [done = std::move(done)](const CompanionTarget& target) {
                if (done)
                    done(target.targetId, target.targetName, target.targetChatType);
            };
            if (groups)
                return GroupsVeneerViewController::createForSelection(chatType, toId, std::move(chosen));
            return ContactsVeneerViewController::createForSelection(chatType, toId, std::move(chosen));
        });
    ViewControllerFactory::setMentionChooserMaker(
        [](const QString& gid, bool needInsertAt, ViewControllerFactory::MentionChoice done) -> ViewController* {
            return MentionSelectVeneerViewController::createWithGroupId(gid, needInsertAt, std::move(done));
        });
}

} // namespace

void CompanionScreens::install()
{
    FriendReqSendViewController::install();
    installChatCompanions();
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
    // Group information for the group the chat names; the invitation from a
    // scanned or tapped value ("<gid>_<sharer>") and how it was reached.
    ViewControllerFactory::setMaker(QStringLiteral("GroupInfoVeneerViewController"),
        [](const ScreenArguments& a) { return GroupInfoVeneerViewController::createWithGroupInfo(a.group); });
    ViewControllerFactory::setMaker(QStringLiteral("GroupQRVeneerViewController"), [](const ScreenArguments& a) {
        return GroupQRVeneerViewController::createWithQrcodeValue(textAt(a, 0), a.values.value(1).toInt());
    });
}
