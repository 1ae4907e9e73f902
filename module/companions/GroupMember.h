#pragma once
// One member of a group as the owner-transfer and mention pages read it, and
// their search: a member's shown name is its nickname in the group when that
// is present and not empty, else its nickname; the search is a case-exact
// substring test on both names, the text used as typed.
#include "ui/ListSource.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace companions {

struct GroupMember {
    QString userId, nickname, avatarUrl;
    std::optional<QString> nicknameInGroup;

    static GroupMember fromMap(const QVariantMap& map);
    QString shownName() const;
    static QList<GroupMember> filtered(const QList<GroupMember>& members, const QString& searchText);
    // The letter of a member without a picture: the first character as written, "?" for none.
    static QString initial(const QString& name);
    // The member's list row: a circular avatar (the initial on green without a
    // picture); check -1 for none, else the chosen state.
    ListRow row(int i, int check) const;
};

} // namespace companions
