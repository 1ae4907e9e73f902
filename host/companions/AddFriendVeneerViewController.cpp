#include "companions/AddFriendVeneerViewController.h"

#include "app/VeneerEngineManager.h"
#include "companions/CompanionRecords.h"
#include "companions/FriendReqSendViewController.h"
#include "im/base/BasicTool.h"
#include "im/client/IMClientManager.h"
#include "im/files/AvatarHelper.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/rest/HttpRestHelper.h"

#include <QPointer>

using veneer::MethodReply;

AddFriendVeneerViewController* AddFriendVeneerViewController::create()
{
    return new AddFriendVeneerViewController(VeneerEngineManager::sharedInstance().engineForEntryPoint(kEntryType),
        QString::fromLatin1(kChannel), listBackground());
}

void AddFriendVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(QStringLiteral("searchUser"), [this](const QVariantMap& args, MethodReply& reply) {
        const QString keyword = text(args, QStringLiteral("keyword"));
        const bool byMail = BasicTool::isValidEmail(keyword);
        QPointer<AddFriendVeneerViewController> weak(this);
        HttpRestHelper::sharedInstance().submitGetFriendInfoToServer(
            byMail, byMail ? keyword : QStringLiteral(""), byMail ? QStringLiteral("") : keyword,
            [weak, reply](bool success, std::shared_ptr<UserEntity> user, RestOutcome) {
                if (!weak)
                    return;
                // A search that did not reach the server found nothing yet.
                if (!success)
                    return answerLoadFailed(reply, QStringLiteral("The search"));
                if (!user || user->user_uid().isEmpty()) {
                    reply.success(QVariant());
                    return;
                }
                const QString uid = user->user_uid();
                const auto me = IMClientManager::sharedInstance().localUserInfo();
                const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
                reply.success(QVariantMap {
                    { QStringLiteral("userId"), uid },
                    { QStringLiteral("nickname"), orEmpty(user->nickname()) },
                    { QStringLiteral("avatarUrl"), orEmpty(AvatarHelper::getUserAvatarDownloadURL(uid)) },
                    { QStringLiteral("whatsUp"), orEmpty(user->whatsUp()) },
                    { QStringLiteral("isFriend"), roster && roster->isUserInRoster2(uid) },
                    { QStringLiteral("isSelf"), uid == CompanionRecords::localUid() },
                    { QStringLiteral("isRequested"), false },
                    { QStringLiteral("selfNickname"), orEmpty(me ? me->nickname() : QString()) },
                });
            },
            nullptr);
    });
    table.add(QStringLiteral("sendFriendRequest"), [this](const QVariantMap& args, MethodReply& reply) {
        const QString uid = text(args, QStringLiteral("userId"));
        const auto me = IMClientManager::sharedInstance().localUserInfo();
        const int maxFriend = me ? me->maxFriend().toInt() : 0;
        QPointer<AddFriendVeneerViewController> weak(this);
        FriendReqSendViewController::sendAddFriendRequest(
            uid, uid, maxFriend, text(args, QStringLiteral("message")), nullptr,
            [weak, reply] {
                if (weak)
                    reply.success(true);
            },
            [weak, reply](const QString& reason) {
                if (weak)
                    reply.error(QStringLiteral("FRIEND_REQUEST_REFUSED"), reason);
            });
        if (uid.isEmpty())
            reply.error(QStringLiteral("FRIEND_REQUEST_REFUSED"), QStringLiteral(""));
    });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
}

AddFriendVeneerViewController::~AddFriendVeneerViewController()
{
    if (const auto roster = roster_.lock(); roster && rosterObserver_)
        roster->getFriendsData().removeObserver(rosterObserver_);
    if (const auto alarms = alarms_.lock(); alarms && alarmsObserver_)
        alarms->getAlarmsData().removeObserver(alarmsObserver_);
}

void AddFriendVeneerViewController::viewDidLoad()
{
    CompanionHost::viewDidLoad();
    QPointer<AddFriendVeneerViewController> weak(this);
    if (const auto roster = IMClientManager::sharedInstance().getFriendsListProvider()) {
        rosterObserver_ = makeObserver([weak](const QVariant&, const QVariant&) {
            if (weak)
                weak->send(QStringLiteral("rosterChanged"));
        });
        roster->getFriendsData().addObserver(rosterObserver_);
        roster_ = roster;
    }
    if (const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider()) {
        alarmsObserver_ = makeObserver([weak](const QVariant& kind, const QVariant& extra) {
            const auto row = extra.value<AlarmsProvider::Row>();
            if (weak && kind.toInt() == ChangeKind::Added && row && row->alarmType() == AlarmDto::FriendRequestDeclined)
                weak->send(QStringLiteral("friendRequestDeclined"),
                    QVariantMap { { QStringLiteral("userId"), orEmpty(row->dataId()) } });
        });
        alarms->getAlarmsData().addObserver(alarmsObserver_);
        alarms_ = alarms;
    }
}

void AddFriendVeneerViewController::viewDidAppear(bool animated)
{
    CompanionHost::viewDidAppear(animated);
    // The engine keeps the last opening's search, whose answer (a request
    // waiting, say) may be long out of date, and whose text new typing would
    // run on from. Coming back to the same opening keeps it.
    if (appeared_)
        return;
    appeared_ = true;
    send(QStringLiteral("reloadAddFriend"));
}
