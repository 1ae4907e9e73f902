#include "kyc/KycSavedForm.h"

#include "finance/FinanceAmount.h"
#include "os/JsonRead.h"
#include "os/JwtPayload.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kyc {

QString KycSavedForm::userOfToken(const QString& token)
{
    const std::optional<QJsonObject> payload = JwtPayload::decode(token);
    if (!payload)
        return {};
    for (const char* key : { "user_id", "uid", "sub", "account", "email" }) {
        const QJsonValue v = payload->value(QLatin1String(key));
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
        if (v.isDouble())
            return JsonRead::text(v, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                .value_or(QStringLiteral("0"));
    }
    return {};
}

KycSavedForm::KycSavedForm(QString user, Keychain* keychain)
    : user_(std::move(user))
    , keychain_(keychain)
{
}

Keychain& KycSavedForm::keychain() const
{
    return keychain_ ? *keychain_ : Keychain::standard();
}

std::optional<QHash<QString, QString>> KycSavedForm::read() const
{
    const Keychain::Lookup found = keychain().lookup(Keychain::kDefaultService, accountFor(user_));
    if (found.status != Keychain::Status::Found)
        return std::nullopt;
    const QJsonObject stored = QJsonDocument::fromJson(found.value.toUtf8()).object();
    QHash<QString, QString> values;
    for (auto it = stored.begin(); it != stored.end(); ++it)
        if (it.value().isString())
            values.insert(it.key(), it.value().toString());
    return values;
}

bool KycSavedForm::write(const QHash<QString, QString>& values)
{
    QJsonObject stored;
    if (const auto before = read())
        for (auto it = before->cbegin(); it != before->cend(); ++it)
            stored.insert(it.key(), it.value());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        stored.insert(it.key(), it.value());
    return keychain().set(Keychain::kDefaultService, accountFor(user_),
        QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
}

} // namespace kyc
