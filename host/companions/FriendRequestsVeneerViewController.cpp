#include "companions/FriendRequestsVeneerViewController.h"

#include "app/LanguageManager.h"
#include "app/VeneerEngineManager.h"
#include "companions/CompanionRecords.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/IMClientManager.h"
#include "im/client/MessageSender.h"
#include "im/files/AvatarHelper.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsReqProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "os/Clock.h"
#include "os/DispatchQueue.h"

#include <QPointer>

using veneer::MethodReply;

FriendRequestsVeneerViewController* FriendRequestsVeneerViewController::create()
{
    return new FriendRequestsVeneerViewController(VeneerEngineManager::sharedInstance().engineForEntryPoint(kEntryType),
        QString::fromLatin1(kChannel), listBackground());
}

QString FriendRequestsVeneerViewController::formatTimestamp(qint64 ms, const QDateTime& now)
{
    if (ms <= 0)
        return QStringLiteral("");
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    const QDate today = now.toLocalTime().date();
    if (when.date() == today)
        return when.toString(QStringLiteral("HH:mm"));
    if (when.date() == today.addDays(-1))
        return LanguageManager::sharedManager().localizedString(QStringLiteral("time_yesterday"));
    return when.toString(QStringLiteral("MM-dd"));
}

void FriendRequestsVeneerViewController::viewWillAppear(bool animated)
{
    CompanionHost::viewWillAppear(animated);
    send(QStringLiteral("reloadRequests"));
}

void FriendRequestsVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(QStringLiteral("getRequests"), [this](const QVariantMap&, MethodReply& reply) { getRequests(reply); });
    table.add(QStringLiteral("acceptRequest"),
        [this](const QVariantMap& args, MethodReply& reply) { answerRequest(args, reply, true); });
    table.add(QStringLiteral("rejectRequest"),
        [this](const QVariantMap& args, MethodReply& reply) { answerRequest(args, reply, false); });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
}

void FriendRequestsVeneerViewController::getRequests(MethodReply reply)
{
    QPointer<FriendRequestsVeneerViewController> weak(this);
    HttpRestHelper::sharedInstance().submitGetOfflineAddFriendsReqToServer(
        CompanionRecords::localUid(),
        [weak, reply](bool success, QList<std::shared_ptr<UserEntity>> users, RestOutcome) {
            if (!weak)
                return;
            if (!success) {
                // Told as a failure: an empty list would read as "no requests".
                answerLoadFailed(reply, QStringLiteral("The friend requests"));
                return;
            }
            QVariantList requests;
            weak->cachedRequests_ = users;
            const qint64 lastRead = UserDefaultsToolKits::getHasReadLatestFriendReqTimestamp();
            const QDateTime now = Clock::current().now();
            for (const auto& u : users) {
                if (!u)
                    continue;
                const qint64 time = u->ex10().toLongLong();
                requests << QVariantMap {
                    { QStringLiteral("userId"), orEmpty(u->user_uid()) },
                    { QStringLiteral("nickname"), orEmpty(u->nickname()) },
                    { QStringLiteral("avatarUrl"), orEmpty(AvatarHelper::getUserAvatarDownloadURL(u->user_uid())) },
                    { QStringLiteral("message"), orEmpty(u->ex1()) },
                    { QStringLiteral("time"), formatTimestamp(time, now) },
                    { QStringLiteral("isUnread"), lastRead < time },
                };
            }
            IMClientManager& im = IMClientManager::sharedInstance();
            if (const auto counter = im.getFriendsReqProvider())
                counter->setUnreadCount(0, true);
            UserDefaultsToolKits::setHasReadLatestFriendReqTimestamp(now);
            if (const auto alarms = im.getAlarmsProvider())
                alarms->resetAddFriendReqAlarmFlagNum();
            reply.success(QVariantMap { { QStringLiteral("requests"), requests } });
        },
        nullptr);
}

void FriendRequestsVeneerViewController::answerRequest(const QVariantMap& args, MethodReply reply, bool accept)
{
    const QString uid = text(args, QStringLiteral("userId"));
    bool requested = false;
    for (const auto& u : cachedRequests_)
        requested = requested || (u && !uid.isEmpty() && u->user_uid() == uid);
    if (!requested) {
        // No such request was fetched: answering it would make a friend of anyone.
        reply.success(0);
        return;
    }
    CMDBody4ProcessFriendRequest body;
    body.srcUserUid = uid;
    body.localUserUid = CompanionRecords::localUid();
    body.localUserNickName = CompanionRecords::localNickname();
    QPointer<FriendRequestsVeneerViewController> weak(this);
    DispatchQueue::global().async([weak, reply, body, accept] {
        const int code = accept ? MessageSender::sendProcessAdd_Friend_Req_B_To_Server_AGREEMessage(body)
                                : MessageSender::sendProcessAdd_Friend_Req_B_To_Server_REJECTMessage(body);
        DispatchQueue::main().async([weak, reply, code] {
            if (weak)
                reply.success(code == 0 ? 1 : 0);
        });
    });
}
