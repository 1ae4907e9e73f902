#include "JsonFields.h"

#include "os/Log.h"

#include <limits>

JsonFields::JsonFields(const QJsonObject& object, const QString& record, const QStringList& knownKeys)
    : object_(object)
    , record_(record)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!knownKeys.contains(it.key()))
            Log::debug(QStringLiteral("【IMCORE-TCP】%1 has no field \"%2\"; skipped").arg(record_, it.key()));
    }
}

std::optional<QJsonValue> JsonFields::present(const QString& key) const
{
    const QJsonValue v = object_.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return v;
}

void JsonFields::fail(const QString& key, const QString& why)
{
    if (error_.isEmpty())
        error_ = QStringLiteral("%1.%2: %3").arg(record_, key, why);
}

void JsonFields::text(const QString& key, QString& out)
{
    std::optional<QString> v;
    text(key, v);
    if (v)
        out = *v;
}

void JsonFields::text(const QString& key, std::optional<QString>& out)
{
    const auto v = present(key);
    if (!v)
        return;
    if (!v->isString())
        return fail(key, QStringLiteral("not a text"));
    out = v->toString();
}

void JsonFields::int64(const QString& key, qint64& out)
{
    const auto v = present(key);
    if (!v)
        return;
    // toInteger keeps the exact value of integers beyond 2^53 and refuses fractions.
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    const qint64 n = v->isDouble() ? v->toInteger(sentinel) : sentinel;
    if (n == sentinel)
        return fail(key, QStringLiteral("not an integer"));
    out = n;
}

void JsonFields::int32(const QString& key, qint32& out)
{
    qint64 n = out;
    const bool wasOk = ok();
    int64(key, n);
    if (!ok() || !wasOk)
        return;
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return fail(key, QStringLiteral("out of the 32-bit range"));
    out = qint32(n);
}

void JsonFields::boolean(const QString& key, bool& out)
{
    const auto v = present(key);
    if (!v)
        return;
    if (!v->isBool())
        return fail(key, QStringLiteral("not a boolean"));
    out = v->toBool();
}
