#include "wallet/data/db/Companion.h"

#include "wallet/data/db/DbError.h"

#include <QStringList>

bool Companion::isPresent(const char* field) const
{
    const int i = table_->indexOfField(field);
    return i >= 0 && isPresent(i);
}

QVariant Companion::value(const char* field) const
{
    const int i = table_->indexOfField(field);
    return i >= 0 ? value(i) : QVariant();
}

void Companion::setValue(const char* field, const QVariant& v)
{
    const int i = table_->indexOfField(field);
    if (i < 0)
        throw DbError(DbError::Kind::Verification,
            QStringLiteral("%1 has no field %2").arg(QLatin1String(table_->name), QLatin1String(field)));
    setValue(i, v);
}

bool Companion::hasAnyValue() const
{
    for (const auto& v : values_)
        if (v)
            return true;
    return false;
}

void Companion::verifyForInsert() const
{
    for (int i = 0; i < table_->columnCount; ++i) {
        const ColumnMeta& c = table_->columns[i];
        const bool present = isPresent(i);
        if ((c.requiredOnInsert() && !present) || (present && !c.nullable && value(i).isNull()))
            throw DbError(
                DbError::Kind::Verification, QStringLiteral("%1: this field is required").arg(QLatin1String(c.field)));
    }
}

QString Companion::insertSql(QVariantList& params, const QString& verb) const
{
    verifyForInsert();
    QStringList names;
    QStringList marks;
    for (int i = 0; i < table_->columnCount; ++i) {
        if (!isPresent(i))
            continue;
        names << QLatin1Char('"') + QLatin1String(table_->columns[i].name) + QLatin1Char('"');
        marks << QStringLiteral("?");
        params << value(i);
    }
    if (names.isEmpty())
        return QStringLiteral("%1 INTO \"%2\" DEFAULT VALUES").arg(verb, QLatin1String(table_->name));
    return QStringLiteral("%1 INTO \"%2\" (%3) VALUES (%4)")
        .arg(verb, QLatin1String(table_->name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QString Companion::setClause(QVariantList& params) const
{
    QStringList sets;
    for (int i = 0; i < table_->columnCount; ++i) {
        if (!isPresent(i))
            continue;
        const ColumnMeta& c = table_->columns[i];
        if (!c.nullable && value(i).isNull())
            throw DbError(DbError::Kind::Verification,
                QStringLiteral("%1: this field cannot be null").arg(QLatin1String(c.field)));
        sets << QLatin1Char('"') + QLatin1String(c.name) + QStringLiteral("\" = ?");
        params << value(i);
    }
    return sets.isEmpty() ? QString() : QStringLiteral("SET ") + sets.join(QStringLiteral(", "));
}

QString Companion::toString() const
{
    QStringList parts;
    for (int i = 0; i < table_->columnCount; ++i) {
        QString text;
        if (!isPresent(i))
            text = QStringLiteral("absent");
        else if (value(i).isNull())
            text = QStringLiteral("Value(null)");
        else
            text = QStringLiteral("Value(") + value(i).toString() + QLatin1Char(')');
        parts << QLatin1String(table_->columns[i].field) + QStringLiteral(": ") + text;
    }
    QString name = QLatin1String(table_->tableClass);
    name.chop(5); // "Table"
    return name + QStringLiteral("Companion(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}
