#include "PKeepAliveResponse.h"

#include "JsonFields.h"

QJsonObject PKeepAliveResponse::toJsonObject() const
{
    return {};
}

std::optional<PKeepAliveResponse> PKeepAliveResponse::fromJsonObject(const QJsonObject& object, QString* error)
{
    PKeepAliveResponse r;
    JsonFields f(object, QStringLiteral("PKeepAliveResponse"), {});
    return f.result(r, error);
}
