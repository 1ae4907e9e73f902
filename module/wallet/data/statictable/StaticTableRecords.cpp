// Reading and writing of the coin, association and currency records
// (their fields are generated from the descriptors in data/).
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/statictable/StaticTableAssociation.h"
#include "wallet/data/statictable/StaticTableCoin.h"
#include "wallet/data/statictable/StaticTableCurrency.h"

StaticTableCoin StaticTableCoin::fromJson(const QJsonObject& json)
{
    return readKeys(json);
}

StaticTableAssociation StaticTableAssociation::fromJson(const QJsonObject& json)
{
    return readKeys(json);
}

QString StaticTableAssociation::toString() const
{
    const auto t = [](const std::optional<QString>& v) { return v.value_or(QStringLiteral("null")); };
    return QStringLiteral(
        "StaticTableAssociation{scnId: %1 coinName: %2, coinId: %3, chain: %4, contractId: %5, updatedAt: %6}")
        .arg(t(scnId), t(coinName), t(coinId), t(chain), t(contractId), t(updatedAt));
}

StaticTableCurrency StaticTableCurrency::fromJson(const QJsonObject& json)
{
    StaticTableCurrency c = readKeys(json);
    const QJsonValue language = json.value(QStringLiteral("language"));
    if (language.isObject())
        c.language = language.toObject();
    else if (!language.isUndefined() && !language.isNull())
        throw WalletCoreError(QStringLiteral("currency language is not an object"));
    return c;
}

std::optional<QString> StaticTableCurrency::localizedName(const QString& langKey) const
{
    if (language) {
        const QJsonValue v = language->value(QStringLiteral("name_") + langKey);
        if (v.isString())
            return v.toString();
    }
    return name;
}

std::optional<QString> StaticTableCurrency::localizedUnitName(const QString& langKey) const
{
    if (language) {
        const QJsonValue v = language->value(QStringLiteral("unitName_") + langKey);
        if (v.isString())
            return v.toString();
    }
    return unitName;
}

QJsonObject StaticTableCurrency::toLocalizedJson(const QString& langKey) const
{
    QJsonObject json = toJson();
    // A name with no text is written as null.
    const auto put = [&json](const QString& key, const std::optional<QString>& value) {
        json.insert(key, value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null));
    };
    put(QStringLiteral("name"), localizedName(langKey));
    put(QStringLiteral("unit_name"), localizedUnitName(langKey));
    return json;
}
