#pragma once
// The roster of the logged-in account: friends in an observable list and a uid
// index that always hold the same records, cached per account in
// "friends_list" and refreshed from the IM REST server. Lists change on the main
// thread; the cache statements run synchronously on the database queue.
#include "im/base/NSMutableArrayObservableEx.h"
#include "im/base/UserEntity.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <functional>
#include <memory>

class FriendsListProvider {
public:
    using UserPtr = std::shared_ptr<UserEntity>;
    using List = NSMutableArrayObservableEx<UserPtr>;

    void loadFriendsFromLocalDB(const QString& ownerUid);
    void saveFriendsToLocalDB(const QList<UserPtr>& friends, const QString& ownerUid);
    void saveFriendToLocalDB(const UserPtr& user, const QString& ownerUid);
    void deleteFriendFromLocalDB(const QString& uid, const QString& ownerUid);

    void putFriend(int index, const UserPtr& user);
    void putFriend(const UserPtr& user) { putFriend(0, user); }
    bool remove(int index, const QString& uid, bool notify = true);
    UserPtr getFriendInfoByUid(const QString& uid) const { return getFriendInfoByUserId(uid); }
    UserPtr getFriendInfoByUserId(const QString& uid) const;
    UserPtr getFriendInfoByUid2(const QString& uid) const { return rosterDataHash_.value(uid); }
    bool isUserInRoster(const QString& uid) const { return getIndex(uid) >= 0; }
    bool isUserInRoster2(const QString& uid) const { return rosterDataHash_.contains(uid); }
    int getIndex(const QString& uid) const;
    int getIndexWithObj(const UserPtr& user) const { return user ? getIndex(user->user_uid()) : -1; }
    List& getFriendsData() { return friendsData_; }
    int onlineCount() const;
    int size() const { return int(friendsData_.count()); }
    void offlineAll();
    void putFriends(const std::optional<QList<UserPtr>>& friends);
    static bool isValidNumericUid(const QString& text);

    // completion(success) on the main thread; may be empty.
    void refreshFriendsDataAsync(std::function<void(bool)> completion);
    // Looks a user up on the server for display (one request per uid at a
    // time; a second ask while one runs completes at once with nullptr). The
    // user is NOT added to the roster: being able to send a message does not
    // make anyone a friend; only the server's roster does.
    void fetchFriendInfoAsync(const QString& uid, std::function<void(UserPtr)> completion);
    void resetSyncStatus();

    bool isSynced() const { return isSynced_; }
    QDateTime lastSyncTime() const { return lastSyncTime_; }
    bool isLoadedFromLocal() const { return isLoadedFromLocal_; }

private:
    List friendsData_;
    QHash<QString, UserPtr> rosterDataHash_;
    bool isSynced_ = false;
    QDateTime lastSyncTime_;
    QMutex fetchingLock_;
    QSet<QString> fetchingUserIds_;
    bool isLoadedFromLocal_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
