#include "im/client/ChatBaseEventImpl.h"

#include "im/base/BasicTool.h"
#include "im/base/NotificationCenterFactory.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/QueryOfflineBeAddFriendsReqAsync.h"
#include "im/client/QueryOfflineChatMsgAsync.h"
#include "im/core/ClientCoreSDK.h"
#include "im/files/AvatarHelper.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsProvider.h"
#include "im/store/MyDataBase.h"
#include "os/Log.h"

void ChatBaseEventImpl::onLoginResponse(int code)
{
    if (code == 0) {
        IMClientManager::sharedInstance().noteLoginSucceeded();
        Log::info(QStringLiteral("【ChatBaseEventImpl】连接IM服务器成功！服务端响应码=%1").arg(code));
        // Called through a copy: the observer may clear itself while it runs.
        if (const ObserverCallback observer = loginOkForLaunchObserver_)
            observer(QVariant(), 0);
        afterLinkSucess();
    } else {
        // The re-login repeats a refused login; the user hears of a run once.
        const bool firstOfRun = code == 1025 || IMClientManager::sharedInstance().noteLoginRefused();
        if (firstOfRun)
            IMClientUi::current().showToastError(
                BasicTool::localizedString(QStringLiteral("im_connect_failed")).arg(code));
        Log::warn(QStringLiteral("【ChatBaseEventImpl】与IM服务器连接失败，错误代码：%1").arg(code));
        if (code == 1025) {
            Log::warn(QStringLiteral(
                "【ChatBaseEventImpl】与IM服务器连接失败，原因是token校验失败，马上提示用户并告之重新登录！"));
            ClientCoreSDK::sharedInstance().releaseCore();
            IMClientUi::current().showAlertAndGotoLogin(BasicTool::localizedString(QStringLiteral("im_relogin_title")),
                BasicTool::localizedString(QStringLiteral("im_link_token_expired")));
        }
    }
    if (networkStatusObserver_)
        networkStatusObserver_(QVariant(), QVariant());
}

void ChatBaseEventImpl::afterLinkSucess()
{
    IMClientManager& manager = IMClientManager::sharedInstance();
    const auto me = manager.localUserInfo();
    const QString uid = me ? me->user_uid() : QString();
    if (!uid.isEmpty())
        UserDefaultsToolKits::saveLocalUserUid(uid);
    // The store opens beside the login (IMClientManager::loginIMServer): what
    // reads it goes on once it is open, instead of holding the login's answer
    // while the disk is busy. A session over by then (a logout) goes no further.
    const quint64 session = manager.session();
    MyDataBase::whenOpen([this, uid, session] {
        if (IMClientManager::sharedInstance().isCurrentSession(session))
            afterStoreOpen(uid);
    });
}

void ChatBaseEventImpl::afterStoreOpen(const QString& uid)
{
    IMClientManager& manager = IMClientManager::sharedInstance();
    // The offline pull sorts each sender into friend or stranger by the roster:
    // it starts once the roster's answer is in, not in a race with it.
    const quint64 session = manager.session();
    auto pullOffline = [session] {
        if (IMClientManager::sharedInstance().isCurrentSession(session))
            QueryOfflineChatMsgAsync::doIt(QString(), nullptr);
    };
    if (auto roster = manager.getFriendsListProvider()) {
        roster->loadFriendsFromLocalDB(uid);
        roster->refreshFriendsDataAsync([pullOffline, session](bool ok) {
            // The recent chats name each friend as the roster now does (a
            // remark set here or on another device).
            IMClientManager& im = IMClientManager::sharedInstance();
            if (ok && im.isCurrentSession(session))
                titleChatsByRoster();
            pullOffline();
        });
    } else {
        pullOffline();
    }
    if (auto groups = manager.getGroupsProvider())
        groups->refreshGroupsList({});
    QueryOfflineBeAddFriendsReqAsync::doIt(nullptr);
    syncLocalUserAvatar();
}

void ChatBaseEventImpl::titleChatsByRoster()
{
    IMClientManager& manager = IMClientManager::sharedInstance();
    const auto roster = manager.getFriendsListProvider();
    const auto alarms = manager.getAlarmsProvider();
    if (!roster || !alarms)
        return;
    for (const auto& user : alarms->titleFriendChats(roster->getFriendsData().getDataList()))
        NotificationCenterFactory::friendRemarkChanged_POST(user);
}

void ChatBaseEventImpl::syncLocalUserAvatar()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me || me->user_uid().isEmpty()) {
        Log::info(QStringLiteral("【头像同步】本地用户信息为空，跳过头像同步"));
        return;
    }
    const QString uid = me->user_uid();
    const QString fileName = me->userAvatarFileName();
    Log::info(QStringLiteral("【头像同步】开始同步用户头像: uid=%1, avatarFileName=%2")
            .arg(uid, fileName.isEmpty() ? QStringLiteral("(无)") : fileName));
    if (fileName.isEmpty()) {
        syncAvatarByUid(uid);
        return;
    }
    FileDownloadHelper::loadUserAvatarWithFileName(
        fileName, uid, QStringLiteral("SyncLocalUserAvatar"), [uid](bool ok, const QImage& image) {
            if (ok && !image.isNull()) {
                Log::info(QStringLiteral("【头像同步】用户头像同步成功: uid=%1").arg(uid));
                return;
            }
            Log::info(QStringLiteral("【头像同步】用户头像同步失败，尝试使用UID方式: uid=%1").arg(uid));
            syncAvatarByUid(uid);
        });
}

void ChatBaseEventImpl::syncAvatarByUid(const QString& uid)
{
    Log::info(QStringLiteral("【头像同步】使用UID方式同步头像: uid=%1").arg(uid));
    const QString url = AvatarHelper::getUserAvatarDownloadURL(uid);
    Log::info(QStringLiteral("【头像同步】头像下载URL: %1").arg(url));
    FileDownloadHelper::loadUserAvatarFromInternetOnly(
        url, QStringLiteral("SyncLocalUserAvatar-Force"), [uid](bool ok, const QImage& image) {
            if (ok && !image.isNull())
                Log::info(QStringLiteral("【头像同步】用户头像（强制下载）同步成功: uid=%1").arg(uid));
            else
                Log::info(
                    QStringLiteral("【头像同步】用户头像（强制下载）完成，可能该用户未设置头像: uid=%1").arg(uid));
        });
}

void ChatBaseEventImpl::onLinkClose(int code)
{
    Log::warn(QStringLiteral("【ChatBaseEventImpl】服务器连接已断开，error：%1").arg(code));
    if (networkStatusObserver_)
        networkStatusObserver_(QVariant(), QVariant());
    if (auto roster = IMClientManager::sharedInstance().getFriendsListProvider()) {
        roster->offlineAll();
        roster->resetSyncStatus();
    }
}

void ChatBaseEventImpl::onKickout(const PKickoutInfo& info)
{
    Log::info(QStringLiteral("【DEBUG_UI】已收到服务端的\"被踢\"指令，kickoutInfo.code：%1").arg(info.code));
    QString text;
    if (info.code == 1)
        text = BasicTool::localizedString(QStringLiteral("im_kicked_other_device"));
    else if (info.code == 2)
        text = BasicTool::localizedString(QStringLiteral("im_kicked_by_admin"));
    else
        text = BasicTool::localizedString(QStringLiteral("im_kicked_reason")).arg(info.reason.value_or(QString()));
    UserDefaultsToolKits::setAutoLogin(false);
    IMClientUi::current().showAlertAndGotoLogin(BasicTool::localizedString(QStringLiteral("im_kicked_title")), text);
}
