#pragma once
// The variant groups of a product and a choice of one value per group,
// both kept in the order the groups first appeared. A variant's
// "properties" text is its "group:value" pairs joined by ",", compared whole.
#include "ProductSpec.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace shop {

// The single group of products whose variants carry no property values; it
// shares the space of the group names the shop server sends.
// text-check: allow (a group name compared with the shop server's)
inline const QString kPlainSpecGroup = QStringLiteral("规格");

using SpecGroups = QList<std::pair<QString, QStringList>>;

struct SpecChoice {
    QList<std::pair<QString, QString>> entries;

    std::optional<QString> value(const QString& group) const;
    bool has(const QString& group) const { return value(group).has_value(); }
    // Replaces the group's value in place, or adds the group at the end.
    void set(const QString& group, const QString& value);
    bool isEmpty() const { return entries.isEmpty(); }
    // "group:value" pairs joined by "," in order.
    QString joined() const;
    bool operator==(const SpecChoice&) const = default;

    // The pairs of a properties text: pieces of exactly one ":" (untrimmed);
    // other pieces are ignored.
    static QList<std::pair<QString, QString>> pairsOf(const QString& properties);
};

// Whether the groups hold the plain group.
bool hasPlainGroup(const SpecGroups& groups);

} // namespace shop
