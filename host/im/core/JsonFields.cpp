#include "JsonFields.h"

#include "os/JsonRead.h"
#include "os/Log.h"

JsonFields::JsonFields(const QJsonObject& object, const QString& record, const QStringList& knownKeys)
    : object_(object)
    , record_(record)
{
    // Only told in the debug log: a packet a message need not look its keys over otherwise.
    if (!Log::isDebugEnabled())
        return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!knownKeys.contains(it.key()))
            Log::debug(QStringLiteral("【IMCORE-TCP】%1 has no field \"%2\"; skipped").arg(record_, it.key()));
    }
}

std::optional<QJsonValue> JsonFields::present(const QString& key) const
{
    const QJsonValue v = object_.value(key);
    return JsonRead::present(v) ? std::optional<QJsonValue>(v) : std::nullopt;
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
    const std::optional<QString> t = JsonRead::text(*v, JsonRead::Strings);
    if (!t)
        return fail(key, QStringLiteral("not a text"));
    out = *t;
}

void JsonFields::int64(const QString& key, qint64& out)
{
    const auto v = present(key);
    if (!v)
        return;
    // Integers beyond 2^53 keep their exact value; fractions are refused.
    const std::optional<qint64> n = JsonRead::int64(*v);
    if (!n)
        return fail(key, QStringLiteral("not an integer"));
    out = *n;
}

void JsonFields::int32(const QString& key, qint32& out)
{
    qint64 n = out;
    const bool wasOk = ok();
    int64(key, n);
    if (!ok() || !wasOk)
        return;
    const std::optional<qint32> narrow = JsonRead::narrow(n);
    if (!narrow)
        return fail(key, QStringLiteral("out of the 32-bit range"));
    out = *narrow;
}

void JsonFields::boolean(const QString& key, bool& out)
{
    const auto v = present(key);
    if (!v)
        return;
    const std::optional<bool> b = JsonRead::boolean(*v);
    if (!b)
        return fail(key, QStringLiteral("not a boolean"));
    out = *b;
}
