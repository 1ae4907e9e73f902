#pragma once
// One variant (sku) of a product, with its prices per payment currency.
// Prices are yuan as the server sends them; "properties" is the sku's
// "group:value" pairs joined by "," and is compared whole.
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <optional>

namespace shop {

struct CurrencyPrice {
    double price = 0.0;
    double supplyPrice = 0.0;
    double settlementPrice = 0.0;
};

struct ProductSpec {
    QString id;
    std::optional<QString> name;
    std::optional<QString> properties;
    double price = 0.0;
    std::optional<double> settlementPrice;
    std::optional<QString> imageUrl;
    QMap<QString, CurrencyPrice> currencyPrices;
    qint64 status = 1;

    // Throws ShopJson::TypeError on a value of the wrong kind.
    static ProductSpec fromJson(const QJsonObject& json);
    // The price in this payment currency (code compared exactly): its own
    // settlement price when above 0, else the base price, and for the
    // platform token the base price at its rate, to two decimals.
    double priceForCurrency(const QString& code) const;
};

} // namespace shop
