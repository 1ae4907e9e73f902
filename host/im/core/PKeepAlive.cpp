#include "PKeepAlive.h"

#include "JsonFields.h"

QJsonObject PKeepAlive::toJsonObject() const
{
    return {};
}

std::optional<PKeepAlive> PKeepAlive::fromJsonObject(const QJsonObject& object, QString* error)
{
    PKeepAlive r;
    JsonFields f(object, QStringLiteral("PKeepAlive"), {});
    return f.result(r, error);
}
