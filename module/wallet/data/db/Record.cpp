#include "wallet/data/db/Record.h"

#include "wallet/data/db/DbError.h"

#include <QHashFunctions>
#include <QStringList>

Record Record::fromRow(const TableMeta& table, QVariantList row)
{
    // A number or a text, what the database gives for a value, is never NULL.
    const auto isNull = [](const QVariant& v) {
        const int type = v.typeId();
        return type != QMetaType::LongLong && type != QMetaType::QString && v.isNull();
    };
    Record r(&table);
    for (int i = 0; i < table.columnCount; ++i) {
        if (!table.columns[i].nullable && (i >= row.size() || isNull(row.at(i))))
            throw DbError(DbError::Kind::Sqlite,
                QStringLiteral("unexpected NULL in %1.%2")
                    .arg(QLatin1String(table.name), QLatin1String(table.columns[i].name)));
    }
    if (row.size() == table.columnCount) {
        r.values_ = std::move(row); // taken over, not copied value by value
        return r;
    }
    r.values_.reserve(table.columnCount);
    for (int i = 0; i < table.columnCount; ++i)
        r.values_.append(row.value(i));
    return r;
}

const QVariant& Record::none()
{
    static const QVariant none;
    return none;
}

QVariant Record::value(const char* field) const
{
    return values_.value(table_->indexOfField(field));
}

bool Record::operator==(const Record& other) const
{
    return table_ == other.table_ && values_ == other.values_;
}

std::optional<qint64> Record::optionalIntegerAt(int i) const
{
    const QVariant& v = at(i);
    return v.isNull() ? std::nullopt : std::optional<qint64>(integerAt(i));
}

std::optional<QString> Record::optionalTextAt(int i) const
{
    const QVariant& v = at(i);
    return v.isNull() ? std::nullopt : std::optional<QString>(textAt(i));
}

std::optional<QDateTime> Record::optionalDateTimeAt(int i) const
{
    const QVariant& v = at(i);
    return v.isNull() ? std::nullopt : std::optional<QDateTime>(dateTimeAt(i));
}

Record Record::withValue(int i, const QVariant& v) const
{
    Record copy = *this;
    copy.values_[i] = v;
    return copy;
}

QString Record::toString() const
{
    QStringList parts;
    for (int i = 0; i < table_->columnCount; ++i) {
        const ColumnMeta& c = table_->columns[i];
        const QVariant v = values_.value(i);
        QString text;
        if (v.isNull())
            text = QStringLiteral("null");
        else if (c.type == ColumnType::DateTime)
            text = dateTimeAt(i).toString(Qt::ISODate);
        else
            text = v.toString();
        parts << QLatin1String(c.field) + QStringLiteral(": ") + text;
    }
    return QLatin1String(table_->record) + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QJsonObject Record::toJson() const
{
    QJsonObject json;
    for (int i = 0; i < table_->columnCount; ++i) {
        const ColumnMeta& c = table_->columns[i];
        const QVariant v = values_.value(i);
        const QString key = QLatin1String(c.field);
        if (v.isNull())
            json.insert(key, QJsonValue::Null);
        else if (c.type == ColumnType::DateTime)
            json.insert(key, integerAt(i) * 1000);
        else if (c.type == ColumnType::Integer)
            json.insert(key, integerAt(i));
        else
            json.insert(key, v.toString());
    }
    return json;
}

QVariantMap Record::toColumns() const
{
    QVariantMap map;
    for (int i = 0; i < table_->columnCount; ++i)
        map.insert(QLatin1String(table_->columns[i].name), values_.value(i));
    return map;
}

size_t qHash(const Record& record, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, QLatin1String(record.table().name));
    for (const QVariant& v : record.values())
        seed = combine(seed, v.isNull() ? QStringLiteral("\x01null") : v.toString());
    return seed;
}
