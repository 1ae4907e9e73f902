#include "companions/ChatInfoVeneerViewController.h"

#include "app/VeneerEngineManager.h"
#include "chat/ChatInfoViewController.h"
#include "companions/ChatSearchVeneerViewController.h"
#include "im/base/AlarmDto.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/client/QueryFriendInfoAsync.h"
#include "im/files/AvatarHelper.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "screens/ViewControllerFactory.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

using veneer::MethodCall;
using veneer::MethodReply;

namespace {

bool inRoster(const QString& uid)
{
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    return !uid.isEmpty() && roster && roster->isUserInRoster(uid);
}

} // namespace

ChatInfoVeneerViewController* ChatInfoVeneerViewController::createWithUid(const QString& uid, const QString& nickname)
{
    auto* host = new ChatInfoVeneerViewController(
        VeneerEngineManager::sharedInstance().createScopedEngineForEntryPoint(kEntryType),
        QString::fromLatin1(kChannel), hostpalette::white);
    host->uid_ = uid;
    host->nickname_ = nickname;
    return host;
}

int ChatInfoVeneerViewController::alarmType() const
{
    return inRoster(uid_) ? AlarmDto::FriendChat : AlarmDto::StrangerChat;
}

QVariantMap ChatInfoVeneerViewController::chatInfo() const
{
    const QString uid = orEmpty(uid_);
    QString nickname = orEmpty(nickname_);
    const bool isFriend = inRoster(uid);
    if (isFriend) {
        const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
        if (const auto user = roster->getFriendInfoByUid(uid)) {
            const QString shown = user->getNickNameWithRemark();
            if (!shown.isEmpty())
                nickname = shown;
        }
    }
    const auto alarms = IMClientManager::sharedInstance().getAlarmsProvider();
    return { { QStringLiteral("uid"), uid }, { QStringLiteral("nickname"), nickname },
        { QStringLiteral("isFriend"), isFriend },
        { QStringLiteral("avatarUrl"),
            uid.isEmpty() ? QStringLiteral("") : orEmpty(AvatarHelper::getUserAvatarDownloadURL(uid)) },
        { QStringLiteral("isAlwaysTop"), alarms && !uid.isEmpty() && alarms->isAlwaysTop4Single(uid) },
        { QStringLiteral("isMuted"), !uid.isEmpty() && !UserDefaultsToolKits::isChatMsgToneOpen(uid) } };
}

bool ChatInfoVeneerViewController::handleCall(const MethodCall& call, MethodReply& reply)
{
    // The switches take a bare boolean as well as {"value"}.
    if (call.method == QLatin1String("setAlwaysTop") || call.method == QLatin1String("setMute")) {
        setSwitch(call.method, call.arguments, reply);
        return true;
    }
    return false;
}

void ChatInfoVeneerViewController::setSwitch(const QString& method, const QVariant& arguments, MethodReply& reply)
{
    const QVariant raw
        = arguments.typeId() == QMetaType::QVariantMap ? arguments.toMap().value(QStringLiteral("value")) : arguments;
    const bool value = raw.typeId() == QMetaType::Bool && raw.toBool();
    if (!uid_.isEmpty()) {
        if (method == QLatin1String("setAlwaysTop"))
            AlarmsProvider::doSetAlwaysTopNow(value, alarmType(), uid_, orEmpty(nickname_));
        else
            UserDefaultsToolKits::setChatMsgToneOpen(!value, uid_);
    }
    reply.success();
}

void ChatInfoVeneerViewController::clearHistory(MethodReply& reply)
{
    reply.success();
    if (uid_.isEmpty())
        return;
    // The toast on success, the alert on failure, both on this screen.
    ChatInfoViewController::clearHistory(alarmType(), uid_, view());
}

void ChatInfoVeneerViewController::addMethods(VeneerMethodTable& table)
{
    table.add(
        QStringLiteral("getChatInfo"), [this](const QVariantMap&, MethodReply& reply) { reply.success(chatInfo()); });
    table.add(QStringLiteral("searchHistory"), [this](const QVariantMap&, MethodReply& reply) {
        reply.success();
        if (uid_.isEmpty())
            return;
        postNavigation([this] {
            if (NavigationController* nav = navigationController())
                nav->pushViewController(ChatSearchVeneerViewController::createWithUid(uid_, orEmpty(nickname_)), true);
        });
    });
    table.add(QStringLiteral("clearHistory"), [this](const QVariantMap&, MethodReply& reply) { clearHistory(reply); });
    table.add(QStringLiteral("createGroup"), [this](const QVariantMap&, MethodReply& reply) {
        reply.success();
        postNavigation(
            [this] { ViewControllerFactory::goCreateGroupVeneerViewController(navigationController(), uid_); });
    });
    table.add(QStringLiteral("openFriendInfo"), [this](const QVariantMap&, MethodReply& reply) {
        reply.success();
        if (uid_.isEmpty())
            return;
        postNavigation(
            [this] { QueryFriendInfoAsync::gotoWatchUserInfo(uid_, nullptr, navigationController(), view(), this); });
    });
    table.add(QStringLiteral("close"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
    table.add(
        QStringLiteral("onBackPressed"), [this](const QVariantMap&, MethodReply& reply) { answerAndClose(reply); });
}
