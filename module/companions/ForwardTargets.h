#pragma once
// The choices of the forward-target page, without widgets: the chats the host
// offers (recent chats, friends, groups), the search over each list and the
// selection, which holds ids only (one id is one choice across the three
// lists) and resolves them to the chats to forward to, in the order chosen.
#include "OrderedSelection.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace companions {

struct ForwardContact {
    QString id, name;
    std::optional<QString> remark;
    QString avatarUrl;
    bool isGroup = false;

    // isGroup given decides the kind; else only the map's boolean true makes a group.
    static ForwardContact fromMap(const QVariantMap& map, std::optional<bool> isGroup = std::nullopt);
    // The remark when present and not empty, else the name.
    QString shownName() const;
};

struct ForwardTargets {
    QList<ForwardContact> recent, friends, groups;

    // Reads the host's answer; nothing when it is not a map of lists of maps.
    static std::optional<ForwardTargets> fromReply(const QVariant& reply);

    // The entries of a list that match the search text (case-sensitive, as
    // typed): the name or a present remark; groups by their name only.
    static QList<ForwardContact> filter(const QList<ForwardContact>& list, const QString& search, bool byRemark);
    QList<ForwardContact> filteredRecent(const QString& search) const { return filter(recent, search, true); }
    QList<ForwardContact> filteredFriends(const QString& search) const { return filter(friends, search, true); }
    QList<ForwardContact> filteredGroups(const QString& search) const { return filter(groups, search, false); }

    // The chosen ids as chats, in the order chosen: an id found in several
    // lists is the entry of the last list (recent, friends, groups); ids of
    // none are dropped.
    QList<ForwardContact> resolve(const OrderedSelection& selection) const;
};

} // namespace companions
