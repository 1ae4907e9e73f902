#pragma once
// The value set of one insert or update: per column either absent (the
// default) or present; a present value may be NULL (an invalid QVariant).
// An insert writes the present values and lets absent columns take their SQL
// default; an update writes the present values only.
#include "wallet/data/db/SchemaTypes.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

class Companion {
public:
    explicit Companion(const TableMeta* table)
        : table_(table)
        , values_(size_t(table->columnCount))
    {
    }

    const TableMeta& table() const { return *table_; }
    bool isPresent(int column) const { return values_.at(size_t(column)).has_value(); }
    bool isPresent(const char* field) const;
    QVariant value(int column) const { return values_.at(size_t(column)).value_or(QVariant()); }
    QVariant value(const char* field) const;
    void setValue(int column, const QVariant& v) { values_.at(size_t(column)) = v; }
    void setValue(const char* field, const QVariant& v);
    void setAbsent(int column) { values_.at(size_t(column)).reset(); }
    bool hasAnyValue() const;

    // Throws DbError(Verification) naming the first required field that is
    // absent or NULL, or a NULL given to a NOT NULL column.
    void verifyForInsert() const;
    // INSERT of the present values (verb "INSERT" or "INSERT OR IGNORE").
    QString insertSql(QVariantList& params, const QString& verb = QStringLiteral("INSERT")) const;
    // "SET a = ?, b = ?" of the present values; empty when none is present.
    QString setClause(QVariantList& params) const;

    // "AccountsCompanion(accountId: absent, accountName: Value(main), ...)"
    QString toString() const;

protected:
    static QVariant toSqlValue(qint64 v) { return QVariant(qlonglong(v)); }
    static QVariant toSqlValue(const QString& v) { return QVariant(v); }
    static QVariant toSqlValue(const QDateTime& v) { return QVariant(qlonglong(v.toSecsSinceEpoch())); }

private:
    const TableMeta* table_;
    std::vector<std::optional<QVariant>> values_;
};
