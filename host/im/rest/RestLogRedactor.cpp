#include "im/rest/RestLogRedactor.h"

#include "os/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString compact(const QJsonValue& v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return v.toString();
}

QString lengthOf(const QJsonValue& v)
{
    if (v.isString())
        return Log::redact(v.toString());
    if (v.isNull() || v.isUndefined())
        return Log::redact(QString());
    return Log::redact(compact(v));
}
}

bool RestLogRedactor::isSecretKey(const QString& key)
{
    static const QStringList secrets {
        "token",
        "tolvana_token",
        "refresh_token",
        "refreshToken",
        "loginPsw",
        "loginPswCrypt",
        "psw",
        "old_psw",
        "user_psw",
        "userPsw",
        "authed_info",
        "phoneSms",
    };
    return secrets.contains(key);
}

bool RestLogRedactor::isPersonalKey(const QString& key)
{
    // Names and addresses come under many keys ("local_nickname", "friend_mail"): matched by their ending.
    static const QStringList personal {
        "loginName",
        "nickname_ingroup",
        "nick_name",
        "friendRemark",
        "friendMobileNum",
        "friendMoreDesc",
        "phoneNum",
        "user_phone",
        "whatsUp",
        "userDesc",
        "user_desc",
        "desc",
        "remark",
    };
    return personal.contains(key) || key.endsWith(QLatin1String("nickname"), Qt::CaseInsensitive)
        || key.endsWith(QLatin1String("mail"), Qt::CaseInsensitive);
}

QJsonValue RestLogRedactor::redact(const QJsonValue& value)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.constBegin(); it != in.constEnd(); ++it)
            out.insert(it.key(),
                isSecretKey(it.key()) || isPersonalKey(it.key()) ? QJsonValue(lengthOf(it.value()))
                                                                 : redact(it.value()));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray())
            out.append(redact(v));
        return out;
    }
    if (value.isString())
        return redactedText(value.toString());
    return value;
}

QString RestLogRedactor::redactedJson(const QVariantMap& map)
{
    return compact(redact(QJsonObject::fromVariantMap(map)));
}

QString RestLogRedactor::redactedText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (Log::isAddress(trimmed))
        return Log::redact(text);
    if (!trimmed.startsWith(u'{') && !trimmed.startsWith(u'['))
        return text;
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return text;
    return compact(redact(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array())));
}

QString RestLogRedactor::summarisedText(const QString& text)
{
    if (text.size() <= kLoggedTextLimit)
        return redactedText(text);
    return QStringLiteral("(%1 characters, not logged)").arg(text.size());
}
