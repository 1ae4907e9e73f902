#pragma once
// One row of a wallet table, immutable, one value per column in column order.
// The typed records (Account, Chain, ...) generated from schema.json add named
// getters. Values are held as SQLite gives them: INTEGER as qlonglong, TEXT as
// QString, NULL as an invalid QVariant; date-times are whole Unix seconds.
#include "wallet/data/db/SchemaTypes.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class Record {
public:
    explicit Record(const TableMeta* table)
        : table_(table)
    {
    }
    // From a result row in column order; a NULL in a NOT NULL column throws DbError.
    static Record fromRow(const TableMeta& table, QVariantList row);

    const TableMeta& table() const { return *table_; }
    const QVariantList& values() const { return values_; }
    QVariant value(const char* field) const;

    bool operator==(const Record& other) const;
    bool operator!=(const Record& other) const { return !(*this == other); }
    // "Account(accountId: 1, accountName: main, ...)"
    QString toString() const;
    // Keyed by field names; date-times as milliseconds since the epoch.
    QJsonObject toJson() const;
    // Column name to value: what writing this record would store.
    QVariantMap toColumns() const;

protected:
    // A value of the column's own type is read without the variant's conversion.
    qint64 integerAt(int i) const
    {
        const QVariant& v = at(i);
        return v.typeId() == QMetaType::LongLong ? *static_cast<const qlonglong*>(v.constData()) : v.toLongLong();
    }
    QString textAt(int i) const
    {
        const QVariant& v = at(i);
        return v.typeId() == QMetaType::QString ? *static_cast<const QString*>(v.constData()) : v.toString();
    }
    QDateTime dateTimeAt(int i) const { return QDateTime::fromSecsSinceEpoch(integerAt(i), Qt::LocalTime); }
    std::optional<qint64> optionalIntegerAt(int i) const;
    std::optional<QString> optionalTextAt(int i) const;
    std::optional<QDateTime> optionalDateTimeAt(int i) const;
    Record withValue(int i, const QVariant& v) const;

    static QVariant toSqlValue(qint64 v) { return QVariant(qlonglong(v)); }
    static QVariant toSqlValue(const QString& v) { return QVariant(v); }
    static QVariant toSqlValue(const QDateTime& v) { return QVariant(qlonglong(v.toSecsSinceEpoch())); }

private:
    // The value of column i, read in place; an invalid value past the end.
    const QVariant& at(int i) const { return i >= 0 && i < values_.size() ? values_.at(i) : none(); }
    static const QVariant& none();

    const TableMeta* table_;
    QVariantList values_;
};

size_t qHash(const Record& record, size_t seed = 0);
