#include "PLoginInfo.h"

#include "JsonFields.h"

QJsonObject PLoginInfo::toJsonObject() const
{
    QJsonObject o;
    o.insert(QStringLiteral("loginUserId"), loginUserId);
    o.insert(QStringLiteral("loginToken"), loginToken);
    if (extra)
        o.insert(QStringLiteral("extra"), *extra);
    o.insert(QStringLiteral("firstLoginTime"), firstLoginTime);
    return o;
}

std::optional<PLoginInfo> PLoginInfo::fromJsonObject(const QJsonObject& object, QString* error)
{
    PLoginInfo r;
    JsonFields f(object, QStringLiteral("PLoginInfo"),
        { QStringLiteral("loginUserId"), QStringLiteral("loginToken"), QStringLiteral("extra"),
            QStringLiteral("firstLoginTime") });
    f.text(QStringLiteral("loginUserId"), r.loginUserId);
    f.text(QStringLiteral("loginToken"), r.loginToken);
    f.text(QStringLiteral("extra"), r.extra);
    f.int64(QStringLiteral("firstLoginTime"), r.firstLoginTime);
    return f.result(r, error);
}
