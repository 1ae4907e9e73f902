#pragma once
// Statement helpers the DAOs share. They run on the database worker.
#include "wallet/data/db/Companion.h"
#include "wallet/data/db/Connection.h"
#include "wallet/data/db/DbError.h"
#include "wallet/data/db/Record.h"

#include <QStringList>
#include <optional>

namespace daosupport {

inline QString columnList(const TableMeta& table)
{
    QStringList names;
    for (int i = 0; i < table.columnCount; ++i)
        names << QLatin1Char('"') + QLatin1String(table.columns[i].name) + QLatin1Char('"');
    return names.join(QStringLiteral(", "));
}

// "?, ?, ?" for an IN list of n values.
inline QString marks(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

template <class R> QList<R> select(Connection& c, const QString& rest = {}, const QVariantList& params = {})
{
    const TableMeta& table = R::meta();
    QList<R> out;
    const QString sql
        = QStringLiteral("SELECT %1 FROM \"%2\" %3").arg(columnList(table), QLatin1String(table.name), rest);
    QList<QVariantList> rows = c.select(sql, params);
    out.reserve(rows.size());
    for (QVariantList& row : rows)
        out << R(Record::fromRow(table, std::move(row)));
    return out;
}

template <class R> std::optional<R> singleOrNone(Connection& c, const QString& rest, const QVariantList& params)
{
    QList<R> rows = select<R>(c, rest, params);
    if (rows.size() > 1)
        throw DbError(DbError::Kind::MoreThanOneRow,
            QStringLiteral("Expected exactly one result, but found more than one (%1)")
                .arg(QLatin1String(R::meta().name)));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

template <class R> std::optional<R> firstOrNone(Connection& c, const QString& rest, const QVariantList& params)
{
    QList<R> rows = select<R>(c, rest + QStringLiteral(" LIMIT 1"), params);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

inline qint64 insert(Connection& c, const Companion& values, const QString& verb = QStringLiteral("INSERT"))
{
    QVariantList params;
    const QString sql = values.insertSql(params, verb);
    return c.insert(sql, params);
}

// UPDATE of the present values; 0 when none is present.
inline qint64 update(Connection& c, const Companion& values, const QString& where, const QVariantList& whereParams)
{
    QVariantList params;
    const QString set = values.setClause(params);
    if (set.isEmpty())
        return 0;
    return c.execute(QStringLiteral("UPDATE \"%1\" %2 %3").arg(QLatin1String(values.table().name), set, where),
        params + whereParams);
}

inline QVariantList idParams(const QList<qint64>& ids)
{
    QVariantList params;
    for (qint64 id : ids)
        params << QVariant(qlonglong(id));
    return params;
}

} // namespace daosupport
