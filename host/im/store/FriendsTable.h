#pragma once
// "friends_list": each account's cached roster, one row per (owner, friend),
// so that contacts show before the server answers. Stateless; call only inside
// a block on the database queue.
#include "im/store/TableRoot.h"

#include <QList>
#include <memory>

class UserEntity;

class FriendsTable : public TableRoot {
public:
    static QString getTableName();
    static QString getCreateTableSQL();

    // The owner's friends by nickname; empty for an empty owner.
    QList<std::shared_ptr<UserEntity>> loadAllFriends(SqliteConnection& db, const QString& ownerUid) const;
    // Saves (or replaces) one friend; missing texts are stored as "".
    bool saveFriend(SqliteConnection& db, const UserEntity* friendUser, const QString& ownerUid) const;
    // Replaces the owner's whole cache in one transaction: when any row fails
    // the previous cache stays as it was.
    bool saveAllFriends(
        SqliteConnection& db, const QList<std::shared_ptr<UserEntity>>& friends, const QString& ownerUid) const;
    bool deleteFriend(SqliteConnection& db, const QString& friendUid, const QString& ownerUid) const;
    bool clearAllFriends(SqliteConnection& db, const QString& ownerUid) const;
};
