#include "ForwardTargets.h"

#include "CompanionValues.h"

#include <QHash>

namespace companions {

ForwardContact ForwardContact::fromMap(const QVariantMap& map, std::optional<bool> isGroup)
{
    ForwardContact c;
    c.id = text(map, "id");
    c.name = text(map, "name");
    if (map.contains(QStringLiteral("remark")) && !map.value(QStringLiteral("remark")).isNull())
        c.remark = text(map, "remark");
    c.avatarUrl = text(map, "avatarUrl");
    c.isGroup = isGroup ? *isGroup : flag(map, "isGroup");
    return c;
}

QString ForwardContact::shownName() const
{
    return remark && !remark->isEmpty() ? *remark : name;
}

std::optional<ForwardTargets> ForwardTargets::fromReply(const QVariant& reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap m = reply.toMap();
    ForwardTargets out;
    const auto read = [&m](const char* key, QList<ForwardContact>& into, std::optional<bool> isGroup) {
        const QVariant value = m.value(QLatin1String(key));
        if (!value.isValid() || value.isNull())
            return true;
        if (value.typeId() != QMetaType::QVariantList)
            return false;
        for (const QVariant& item : value.toList()) {
            if (item.typeId() != QMetaType::QVariantMap)
                return false;
            into.append(ForwardContact::fromMap(item.toMap(), isGroup));
        }
        return true;
    };
    if (!read("recentChats", out.recent, std::nullopt) || !read("friends", out.friends, false)
        || !read("groups", out.groups, true))
        return std::nullopt;
    return out;
}

QList<ForwardContact> ForwardTargets::filter(const QList<ForwardContact>& list, const QString& search, bool byRemark)
{
    if (search.isEmpty())
        return list;
    QList<ForwardContact> out;
    for (const ForwardContact& c : list) {
        if (c.name.contains(search, Qt::CaseSensitive)
            || (byRemark && c.remark && c.remark->contains(search, Qt::CaseSensitive)))
            out.append(c);
    }
    return out;
}

QList<ForwardContact> ForwardTargets::resolve(const OrderedSelection& selection) const
{
    QHash<QString, ForwardContact> byId;
    for (const QList<ForwardContact>* list : { &recent, &friends, &groups })
        for (const ForwardContact& c : *list)
            byId.insert(c.id, c);
    QList<ForwardContact> out;
    for (const QString& id : selection.ids()) {
        const auto found = byId.constFind(id);
        if (found != byId.constEnd())
            out.append(*found);
    }
    return out;
}

} // namespace companions
