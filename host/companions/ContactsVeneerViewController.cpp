#include "companions/ContactsVeneerViewController.h"

#include "app/LanguageManager.h"
#include "app/VeneerEngineManager.h"
#include "companions/CompanionRecords.h"
#include "companions/FriendCellDTO.h"
#include "companions/PhoneBook.h"
#include "im/client/IMClientManager.h"
#include "im/files/AvatarHelper.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/FriendsReqProvider.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "screens/ViewControllerFactory.h"
#include "ui/NavigationController.h"

#include <QPointer>

using veneer::MethodReply;

namespace {

QVariantMap friendMap(const FriendCellDTO& cell)
{
    const UserEntity& u = *cell.user;
    return {
        { QStringLiteral("uid"), CompanionHost::orEmpty(u.user_uid()) },
        { QStringLiteral("nickname"), CompanionHost::orEmpty(u.nickname()) },
        { QStringLiteral("remarkName"), CompanionHost::orEmpty(u.friendRemark()) },
        { QStringLiteral("avatarUrl"), CompanionHost::orEmpty(AvatarHelper::getUserAvatarDownloadURL(u.user_uid())) },
        { QStringLiteral("firstLetter"), cell.firstLetter },
        { QStringLiteral("sex"), CompanionHost::orEmpty(u.user_sex()) },
        { QStringLiteral("whatsUp"), CompanionHost::orEmpty(u.whatsUp()) },
        { QStringLiteral("userDesc"), CompanionHost::orEmpty(u.userDesc()) },
        { QStringLiteral("isOnline"), u.isOnline() },
    };
}
} // namespace

ContactsVeneerViewController* ContactsVeneerViewController::create()
{
    return new ContactsVeneerViewController(VeneerEngineManager::sharedInstance().engineForEntryPoint(kEntryType),
        QString::fromLatin1(kChannel), listBackground());
}

ContactsVeneerViewController* ContactsVeneerViewController::createForSelection(
    int chatType, const QString& toId, OnSelect onSelect)
{
    auto* host = new ContactsVeneerViewController(
        VeneerEngineManager::sharedInstance().createScopedEngineForEntryPoint(kEntryType),
        QString::fromLatin1(kChannel), listBackground());
    host->setSelection(chatType, toId, std::move(onSelect));
    return host;
}

QString ContactsVeneerViewController::invitationText()
{
    return LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_invitation"))
        + Config::instance().string(QStringLiteral("companions.downloadPageUrl"));
}

void ContactsVeneerViewController::viewWillAppear(bool animated)
{
    CompanionHost::viewWillAppear(animated);
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
    send(QStringLiteral("reloadContactsContext"));
    send(QStringLiteral("reloadContacts"));
}

void ContactsVeneerViewController::viewWillDisappear(bool animated)
{
    CompanionHost::viewWillDisappear(animated);
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

void ContactsVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(QStringLiteral("getFriends"), [this](const QVariantMap&, MethodReply& reply) {
        const QList<std::shared_ptr<UserEntity>> roster = CompanionRecords::rosterSnapshot();
        const bool oneToOne = selectionMode() && (selectionChatType() == 0 || selectionChatType() == 1);
        const QString skip = oneToOne ? selectionToId() : QString();
        answerLater(reply, [roster, skip] {
            QVariantList friends;
            for (const FriendCellDTO::Section& section : FriendCellDTO::fromUserInfos(roster))
                for (const FriendCellDTO& cell : section.rows)
                    if (skip.isNull() || cell.user->user_uid() != skip)
                        friends << friendMap(cell);
            return QVariant(QVariantMap { { QStringLiteral("friends"), friends } });
        });
    });
    table.add(QStringLiteral("getContext"), [this](const QVariantMap&, MethodReply& reply) {
        answerContext(reply, LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_select_title")),
            LanguageManager::sharedManager().localizedString(QStringLiteral("contacts_select_hint")));
    });
    table.add(QStringLiteral("getNewFriendCount"), [](const QVariantMap&, MethodReply& reply) {
        const auto requests = IMClientManager::sharedInstance().getFriendsReqProvider();
        reply.success(QVariantMap { { QStringLiteral("count"), requests ? qMax(0, requests->getUnreadCount()) : 0 } });
    });
    const auto go = [this](void (*open)(NavigationController*)) {
        return [this, open](const QVariantMap&, MethodReply& reply) {
            reply.success();
            postNavigation([this, open] { open(navigationController()); });
        };
    };
    table.add(QStringLiteral("gotoFriendRequests"), go(&ViewControllerFactory::goVerificationsViewController));
    table.add(QStringLiteral("gotoAddFriend"), go(&ViewControllerFactory::goFindFriendViewController));
    table.add(QStringLiteral("gotoGroups"), go(&ViewControllerFactory::goGroupsViewController));
    table.add(QStringLiteral("gotoCreateGroup"), [this](const QVariantMap&, MethodReply& reply) {
        reply.success();
        postNavigation(
            [this] { ViewControllerFactory::goCreateGroupVeneerViewController(navigationController(), {}); });
    });
    table.add(QStringLiteral("gotoFriendInfo"), [this](const QVariantMap& args, MethodReply& reply) {
        reply.success();
        postNavigation([this, args] {
            const QString uid = text(args, QStringLiteral("uid"));
            const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
            std::shared_ptr<UserEntity> user = roster ? roster->getFriendInfoByUid(uid) : nullptr;
            if (!user) {
                user = std::make_shared<UserEntity>();
                user->setUser_uid(uid);
                user->setNickname(text(args, QStringLiteral("nickname")));
                user->setUser_sex(text(args, QStringLiteral("sex")));
                user->setWhatsUp(text(args, QStringLiteral("whatsUp")));
                user->setUserDesc(text(args, QStringLiteral("userDesc")));
            }
            ViewControllerFactory::goFriendInfoViewController(navigationController(), user, true);
        });
    });
    table.add(QStringLiteral("selectFriend"), [this](const QVariantMap& args, MethodReply& reply) {
        select({ text(args, QStringLiteral("uid")), text(args, QStringLiteral("nickname")), 0 }, reply);
    });
    table.add(QStringLiteral("getPhoneContacts"),
        [this](const QVariantMap&, MethodReply& reply) { getPhoneContacts(reply); });
    table.add(QStringLiteral("invitePhoneContact"), [this](const QVariantMap& args, MethodReply& reply) {
        reply.success();
        const QString phone = text(args, QStringLiteral("phone"));
        postNavigation([this, phone] {
            if (PhoneBook::current().canSendText())
                PhoneBook::current().composeText(this, phone, invitationText());
        });
    });
    table.add(QStringLiteral("openAppSettings"), [](const QVariantMap&, MethodReply& reply) {
        reply.success();
        if (PhoneBook::current().canOpenSettings())
            PhoneBook::current().openSettings();
    });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
}

void ContactsVeneerViewController::getPhoneContacts(MethodReply reply)
{
    QStringList friendPhones;
    for (const auto& user : CompanionRecords::rosterSnapshot())
        if (!user->friendMobileNum().isEmpty())
            friendPhones << user->friendMobileNum();
    const QVariantMap denied { { QStringLiteral("contacts"), QVariantList() },
        { QStringLiteral("permissionDenied"), true } };
    PhoneBook& book = PhoneBook::current();
    const PhoneBook::Authorization status = book.authorizationStatus();
    if (status == PhoneBook::Authorization::Restricted || status == PhoneBook::Authorization::Denied) {
        reply.success(denied);
        return;
    }
    QPointer<ContactsVeneerViewController> weak(this);
    book.requestAccess([weak, reply, denied, friendPhones](bool granted) {
        if (!granted) {
            DispatchQueue::main().async([weak, reply, denied] {
                if (weak)
                    reply.success(denied);
            });
            return;
        }
        DispatchQueue::global().async([weak, reply, friendPhones] {
            const QVariantList entries
                = PhoneBook::invitableEntries(PhoneBook::current().fetchContacts(), friendPhones);
            DispatchQueue::main().async([weak, reply, entries] {
                if (weak)
                    reply.success(QVariantMap { { QStringLiteral("contacts"), entries } });
            });
        });
    });
}
