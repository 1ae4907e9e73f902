#include "im/store/FriendsTable.h"

#include "im/base/UserEntity.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "im/store/SqliteResultSet.h"
#include "os/Log.h"

namespace {

const char* const kColumns[] = { "_id", "owner_uid", "friend_uid", "nickname", "user_mail", "user_sex", "avatar_file",
    "whats_up", "user_desc", "user_type", "live_status", "friend_remark", "friend_mobile", "friend_more_desc",
    "register_time", "latest_login_time", "update_time" };

QString column(int i)
{
    return QString::fromLatin1(kColumns[i]);
}

QString orEmpty(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

QString FriendsTable::getTableName()
{
    return QStringLiteral("friends_list");
}

QString FriendsTable::getCreateTableSQL()
{
    QString sql = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS '%1' ('%2' INTEGER PRIMARY KEY AUTOINCREMENT, '%3' TEXT NOT NULL, '%4' TEXT NOT "
        "NULL, '%5' TEXT, '%6' TEXT, '%7' TEXT, '%8' TEXT, '%9' TEXT, '%10' TEXT, '%11' TEXT, '%12' INTEGER DEFAULT "
        "0, '%13' TEXT, '%14' TEXT, '%15' TEXT, '%16' TEXT, '%17' TEXT, '%18' TIMESTAMP DEFAULT (datetime('now', "
        "'localtime')), UNIQUE('%19', '%20') ON CONFLICT REPLACE)");
    QStringList args { getTableName() };
    for (int i = 0; i < 17; ++i)
        args << column(i);
    args << column(1) << column(2);
    for (const QString& a : args)
        sql = sql.arg(a);
    return sql;
}

QList<std::shared_ptr<UserEntity>> FriendsTable::loadAllFriends(SqliteConnection& db, const QString& ownerUid) const
{
    QList<std::shared_ptr<UserEntity>> out;
    if (ownerUid.isEmpty()) {
        Log::warn(QStringLiteral("[FriendsTable] loadAllFriends失败：ownerUid为空"));
        return out;
    }
    auto rs = db.executeQuery(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3 ASC").arg(getTableName(), column(1), column(3)),
        { ownerUid });
    if (!rs) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("FriendsTable-loadAllFriends"));
        return out;
    }
    while (rs->next()) {
        auto u = std::make_shared<UserEntity>();
        u->setUser_uid(rs->stringForColumn(QStringLiteral("friend_uid")));
        u->setNickname(rs->stringForColumn(QStringLiteral("nickname")));
        u->setUser_mail(rs->stringForColumn(QStringLiteral("user_mail")));
        u->setUser_sex(rs->stringForColumn(QStringLiteral("user_sex")));
        u->setUserAvatarFileName(rs->stringForColumn(QStringLiteral("avatar_file")));
        u->setWhatsUp(rs->stringForColumn(QStringLiteral("whats_up")));
        u->setUserDesc(rs->stringForColumn(QStringLiteral("user_desc")));
        u->setUserType(rs->stringForColumn(QStringLiteral("user_type")));
        u->setLiveStatus(int(rs->longForColumn(QStringLiteral("live_status"))));
        u->setFriendRemark(rs->stringForColumn(QStringLiteral("friend_remark")));
        u->setFriendMobileNum(rs->stringForColumn(QStringLiteral("friend_mobile")));
        u->setFriendMoreDesc(rs->stringForColumn(QStringLiteral("friend_more_desc")));
        u->setRegister_time(rs->stringForColumn(QStringLiteral("register_time")));
        u->setLatest_login_time(rs->stringForColumn(QStringLiteral("latest_login_time")));
        out << u;
    }
    rs->close();
    Log::info(QStringLiteral("[FriendsTable] 从本地数据库加载好友列表成功，共 %1 个好友").arg(out.size()));
    return out;
}

bool FriendsTable::saveFriend(SqliteConnection& db, const UserEntity* f, const QString& ownerUid) const
{
    if (!f || ownerUid.isEmpty() || f->user_uid().isEmpty()) {
        Log::warn(QStringLiteral("[FriendsTable] saveFriend失败：参数无效"));
        return false;
    }
    QStringList names;
    for (int i = 1; i <= 16; ++i)
        names << column(i);
    const QString sql = QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                       "?, ?, datetime('now', 'localtime'))")
                            .arg(getTableName(), names.join(QStringLiteral(", ")));
    const bool ok = db.executeUpdate(sql,
        { ownerUid, f->user_uid(), orEmpty(f->nickname()), orEmpty(f->user_mail()), orEmpty(f->user_sex()),
            orEmpty(f->userAvatarFileName()), orEmpty(f->whatsUp()), orEmpty(f->userDesc()), orEmpty(f->userType()),
            f->liveStatus(), orEmpty(f->friendRemark()), orEmpty(f->friendMobileNum()), orEmpty(f->friendMoreDesc()),
            orEmpty(f->register_time()), orEmpty(f->latest_login_time()) });
    if (!ok)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("FriendsTable-saveFriend"));
    return ok;
}

bool FriendsTable::saveAllFriends(
    SqliteConnection& db, const QList<std::shared_ptr<UserEntity>>& friends, const QString& ownerUid) const
{
    if (ownerUid.isEmpty()) {
        Log::warn(QStringLiteral("[FriendsTable] saveAllFriends失败：ownerUid为空"));
        return false;
    }
    // A savepoint works both alone and inside a caller's transaction.
    if (!db.executeUpdate(QStringLiteral("SAVEPOINT save_all_friends"))) {
        MyDataBase::printErrorForDebug(&db, QStringLiteral("FriendsTable-saveAllFriends"));
        return false;
    }
    bool ok = clearAllFriends(db, ownerUid);
    if (ok && friends.isEmpty())
        Log::info(QStringLiteral("[FriendsTable] 好友列表为空，已清空本地数据"));
    for (const auto& f : friends) {
        if (!ok)
            break;
        ok = saveFriend(db, f.get(), ownerUid);
    }
    if (ok) {
        ok = db.executeUpdate(QStringLiteral("RELEASE SAVEPOINT save_all_friends"));
        if (!ok)
            MyDataBase::printErrorForDebug(&db, QStringLiteral("FriendsTable-saveAllFriends"));
    }
    if (!ok) {
        db.executeUpdate(QStringLiteral("ROLLBACK TO SAVEPOINT save_all_friends"));
        db.executeUpdate(QStringLiteral("RELEASE SAVEPOINT save_all_friends"));
    }
    if (!friends.isEmpty())
        Log::info(QStringLiteral("[FriendsTable] 保存好友列表到本地数据库完成，共 %1 个好友，结果=%2")
                .arg(QString::number(friends.size()), QString::number(ok)));
    return ok;
}

bool FriendsTable::deleteFriend(SqliteConnection& db, const QString& friendUid, const QString& ownerUid) const
{
    if (friendUid.isEmpty() || ownerUid.isEmpty()) {
        Log::warn(QStringLiteral("[FriendsTable] deleteFriend失败：参数无效"));
        return false;
    }
    const bool ok = db.executeUpdate(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?").arg(getTableName(), column(1), column(2)),
        { ownerUid, friendUid });
    if (ok)
        Log::info(QStringLiteral("[FriendsTable] 删除好友成功：friendUid=%1").arg(friendUid));
    else
        MyDataBase::printErrorForDebug(&db, QStringLiteral("FriendsTable-deleteFriend"));
    return ok;
}

bool FriendsTable::clearAllFriends(SqliteConnection& db, const QString& ownerUid) const
{
    if (ownerUid.isEmpty())
        return false;
    const bool ok
        = db.executeUpdate(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(getTableName(), column(1)), { ownerUid });
    if (!ok)
        MyDataBase::printErrorForDebug(&db, QStringLiteral("FriendsTable-clearAllFriends"));
    return ok;
}
