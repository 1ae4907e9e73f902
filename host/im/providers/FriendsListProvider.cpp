#include "im/providers/FriendsListProvider.h"

#include "im/base/BasicTool.h"
#include "im/rest/HttpRestHelper.h"
#include "im/store/FriendsTable.h"
#include "im/store/MyDataBase.h"
#include "os/Clock.h"
#include "os/Log.h"

void FriendsListProvider::loadFriendsFromLocalDB(const QString& ownerUid)
{
    if (ownerUid.isEmpty()) {
        Log::warn(QStringLiteral("【FriendsListProvider】loadFriendsFromLocalDB失败：ownerUid为空"));
        return;
    }
    if (isLoadedFromLocal_) {
        Log::info(QStringLiteral("【FriendsListProvider】已从本地数据库加载过，跳过"));
        return;
    }
    auto database = MyDataBase::sharedInstance();
    QList<UserPtr> rows;
    MyDataBase::inDatabase([&](SqliteConnection& db) { rows = database->friendsTable().loadAllFriends(db, ownerUid); });
    if (!rows.isEmpty()) {
        putFriends(rows);
        Log::info(QStringLiteral("【FriendsListProvider】从本地数据库加载好友列表成功，共 %1 个好友").arg(rows.size()));
    } else {
        Log::info(QStringLiteral("【FriendsListProvider】本地数据库中没有好友数据"));
    }
    isLoadedFromLocal_ = true;
}

void FriendsListProvider::saveFriendsToLocalDB(const QList<UserPtr>& friends, const QString& ownerUid)
{
    if (ownerUid.isEmpty()) {
        Log::warn(QStringLiteral("【FriendsListProvider】saveFriendsToLocalDB失败：ownerUid为空"));
        return;
    }
    auto database = MyDataBase::sharedInstance();
    bool ok = false;
    MyDataBase::inDatabase(
        [&](SqliteConnection& db) { ok = database->friendsTable().saveAllFriends(db, friends, ownerUid); });
    if (ok)
        Log::info(
            QStringLiteral("【FriendsListProvider】好友列表已保存到本地数据库，共 %1 个好友").arg(friends.size()));
    else
        Log::warn(QStringLiteral("【FriendsListProvider】好友列表保存到本地数据库失败"));
}

void FriendsListProvider::saveFriendToLocalDB(const UserPtr& user, const QString& ownerUid)
{
    if (!user || ownerUid.isEmpty())
        return;
    auto database = MyDataBase::sharedInstance();
    MyDataBase::inDatabase(
        [&](SqliteConnection& db) { database->friendsTable().saveFriend(db, user.get(), ownerUid); });
}

void FriendsListProvider::deleteFriendFromLocalDB(const QString& uid, const QString& ownerUid)
{
    if (uid.isEmpty() || ownerUid.isEmpty())
        return;
    auto database = MyDataBase::sharedInstance();
    MyDataBase::inDatabase([&](SqliteConnection& db) { database->friendsTable().deleteFriend(db, uid, ownerUid); });
}

void FriendsListProvider::putFriend(int index, const UserPtr& user)
{
    if (!user)
        return;
    const QString uid = user->user_uid();
    const int old = getIndex(uid);
    if (old >= 0)
        friendsData_.remove(old, false);
    rosterDataHash_.remove(uid);
    friendsData_.add(qBound(0, index, int(friendsData_.count())), user, true);
    rosterDataHash_.insert(uid, user);
}

bool FriendsListProvider::remove(int index, const QString& uid, bool notify)
{
    const UserPtr removed = friendsData_.remove(index, notify);
    rosterDataHash_.remove(uid);
    return removed != nullptr;
}

FriendsListProvider::UserPtr FriendsListProvider::getFriendInfoByUserId(const QString& uid) const
{
    const int i = getIndex(uid);
    return i >= 0 ? friendsData_.get(i) : nullptr;
}

int FriendsListProvider::getIndex(const QString& uid) const
{
    const auto& rows = friendsData_.getDataList();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i) && rows.at(i)->user_uid() == uid)
            return i;
    }
    return -1;
}

int FriendsListProvider::onlineCount() const
{
    int n = 0;
    for (const UserPtr& u : friendsData_.getDataList())
        n += u && u->isOnline() ? 1 : 0;
    return n;
}

void FriendsListProvider::offlineAll()
{
    for (const UserPtr& u : friendsData_.getDataList()) {
        if (u)
            u->offline();
    }
}

void FriendsListProvider::putFriends(const std::optional<QList<UserPtr>>& friends)
{
    if (friends) {
        friendsData_.putDataList(*friends, false);
        rosterDataHash_.clear();
        for (const UserPtr& u : *friends) {
            if (u)
                rosterDataHash_.insert(u->user_uid(), u);
        }
    } else {
        friendsData_.putDataList(std::nullopt, false);
    }
    const UserPtr last = friendsData_.count() > 0 ? friendsData_.get(friendsData_.count() - 1) : nullptr;
    friendsData_.notifyObservers(ChangeKind::Refreshed, last ? QVariant::fromValue(last) : QVariant());
}

bool FriendsListProvider::isValidNumericUid(const QString& text)
{
    return BasicTool::isValidNumericUid(text);
}

void FriendsListProvider::refreshFriendsDataAsync(std::function<void(bool)> completion)
{
    const QString uid = BasicTool::getLocalUserUid();
    Log::info(QStringLiteral("【RosterProvider】开始刷新好友列表，本地用户 UID: %1").arg(Log::id(uid)));
    auto done = [completion](bool ok) {
        if (completion)
            completion(ok);
    };
    if (uid.isEmpty()) {
        Log::warn(QStringLiteral("【RosterProvider】本地用户 UID 为空，无法刷新好友列表"));
        return done(false);
    }
    if (!isValidNumericUid(uid)) {
        Log::warn(QStringLiteral(
            "【RosterProvider】本地用户 UID 不是有效的数字格式（可能是email: %1），等待有效 UID 后再刷新")
                .arg(Log::id(uid)));
        return done(false);
    }
    // The provider lives as long as the IM side; a reply after logout finds it gone.
    std::weak_ptr<bool> alive = alive_;
    HttpRestHelper::sharedInstance().submitGetRosterToServer(
        uid,
        [this, alive, uid, done](bool ok, QList<UserPtr> users, RestOutcome) {
            if (alive.expired())
                return done(false);
            if (ok) {
                for (const UserPtr& u : users) {
                    if (u)
                        u->updateLiveStatus(u->liveStatus());
                }
                putFriends(users);
                saveFriendsToLocalDB(users, uid);
                isSynced_ = true;
                lastSyncTime_ = Clock::current().now();
                Log::info(QStringLiteral(
                    "【RosterProvider】好友列表读取成功，共有好友数：%1，同步状态已更新，已保存到本地数据库")
                        .arg(users.size()));
            } else {
                Log::warn(QStringLiteral("【RosterProvider】好友列表从服务端获取失败."));
            }
            done(ok);
        },
        nullptr);
}

void FriendsListProvider::fetchFriendInfoAsync(const QString& uid, std::function<void(UserPtr)> completion)
{
    auto done = [completion](UserPtr u) {
        if (completion)
            completion(u);
    };
    if (uid.isEmpty()) {
        Log::warn(QStringLiteral("【RosterProvider】fetchAndAddFriendInfoAsync 失败：uid 为空"));
        return done(nullptr);
    }
    const QString own = BasicTool::getLocalUserUid();
    if (!isValidNumericUid(own)) {
        Log::warn(QStringLiteral(
            "【RosterProvider】fetchAndAddFriendInfoAsync 失败：当前用户 UID 无效（可能是email: %1），等待有效 UID")
                .arg(Log::id(own)));
        return done(nullptr);
    }
    if (UserPtr known = rosterDataHash_.value(uid)) {
        Log::info(QStringLiteral("【RosterProvider】用户 %1 已在好友列表中，无需重新获取").arg(uid));
        return done(known);
    }
    {
        QMutexLocker l(&fetchingLock_);
        if (fetchingUserIds_.contains(uid)) {
            Log::info(QStringLiteral("【RosterProvider】用户 %1 信息正在获取中，跳过重复请求").arg(uid));
            l.unlock();
            return done(nullptr);
        }
        fetchingUserIds_.insert(uid);
    }
    Log::info(QStringLiteral("【RosterProvider】开始从服务器获取用户 %1 的信息...").arg(uid));
    std::weak_ptr<bool> alive = alive_;
    HttpRestHelper::sharedInstance().submitGetFriendInfoToServer(
        false, QString(), uid,
        [this, alive, uid, done](bool ok, UserPtr user, RestOutcome) {
            if (alive.expired())
                return done(nullptr);
            {
                QMutexLocker l(&fetchingLock_);
                fetchingUserIds_.remove(uid);
            }
            if (ok && user) {
                Log::info(
                    QStringLiteral("【RosterProvider】成功获取用户 %1 的信息：nickname=%2").arg(uid, user->nickname()));
                return done(user);
            }
            Log::warn(QStringLiteral("【RosterProvider】获取用户 %1 的信息失败").arg(uid));
            done(nullptr);
        },
        nullptr);
}

void FriendsListProvider::resetSyncStatus()
{
    isSynced_ = false;
    Log::info(QStringLiteral("【RosterProvider】好友列表同步状态已重置"));
}
