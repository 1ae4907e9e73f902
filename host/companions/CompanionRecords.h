#pragma once
// The records the companion hosts send to their pages, built from the IM
// records with every missing text as "". Pure; safe on any thread.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

class GroupMemberEntity;
class UserEntity;

namespace CompanionRecords {

// {"userId", "nickname", "nicknameInGroup", "avatarUrl"}.
QVariantMap memberRow(const GroupMemberEntity& member);
QVariantList memberRows(const QList<std::shared_ptr<GroupMemberEntity>>& members, const QString& skipUid = {});
// A profile photo or voice of the server's list as the pages read it:
// "resourceId", "fileName", "sizeHuman", "createTime" and the given "url".
QVariantMap mediaItem(const QVariantMap& row, const QString& url);
// The local user's uid, or "" when there is none.
QString localUid();
QString localNickname();
// A copy of the roster on the main thread, for building answers elsewhere.
QList<std::shared_ptr<UserEntity>> rosterSnapshot();

} // namespace CompanionRecords
