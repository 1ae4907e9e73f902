#include "ProductSpec.h"

#include "ShopJson.h"

#include <QJsonDocument>

namespace shop {
namespace {

// One platform token buys 0.68 yuan of goods.
constexpr double kPlatformTokenRate = 0.68;

QMap<QString, CurrencyPrice> currencyPricesOf(const QJsonObject& json)
{
    QJsonValue value = json.value(QStringLiteral("currencyPrices"));
    if (value.isString() && !value.toString().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            return {};
        value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue();
    }
    QMap<QString, CurrencyPrice> out;
    if (!value.isObject())
        return out;
    const QJsonObject prices = value.toObject();
    for (auto it = prices.begin(); it != prices.end(); ++it) {
        if (!it.value().isObject())
            continue;
        const ShopJson entry(it.value().toObject());
        out.insert(
            it.key(), { entry.real("price", 0.0), entry.real("supplyPrice", 0.0), entry.real("settlementPrice", 0.0) });
    }
    return out;
}

} // namespace

ProductSpec ProductSpec::fromJson(const QJsonObject& json)
{
    const ShopJson j(json);
    ProductSpec spec;
    spec.id = j.idText("id").value_or(QString());
    spec.name = j.text("name");
    spec.properties = j.text("properties");
    spec.price = j.real("price", 0.0);
    spec.settlementPrice = j.real("settlementPrice");
    spec.imageUrl = j.text("imageUrl");
    spec.currencyPrices = currencyPricesOf(json);
    spec.status = j.integer("status", 1);
    return spec;
}

double ProductSpec::priceForCurrency(const QString& code) const
{
    const auto entry = currencyPrices.constFind(code);
    if (entry != currencyPrices.constEnd() && entry->settlementPrice > 0)
        return entry->settlementPrice;
    const double base = settlementPrice.value_or(price);
    if (code == QLatin1String("KWO"))
        return QString::number(base / kPlatformTokenRate, 'f', 2).toDouble();
    return base;
}

} // namespace shop
