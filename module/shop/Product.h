#pragma once
// One shop product as the detail page, the order sheet and the confirmation
// read it. Only the variants on sale (status 1) are kept.
#include "ProductCategory.h"
#include "ProductFile.h"
#include "ProductProperty.h"
#include "ProductSpec.h"

#include <QList>
#include <QStringList>

namespace shop {

struct Product {
    std::optional<QString> id;
    QString name;
    std::optional<QString> description;
    std::optional<QString> brand;
    double discountRate = 1.0;
    double profitMargin = 0.0;
    qint64 salesVolume = 0;
    QList<ProductFile> fileList;
    std::optional<QList<ProductFile>> detailsImageList;
    std::optional<QList<ProductSpec>> productSpecsList;
    std::optional<QList<ProductCategory>> productCategoryList;
    std::optional<QList<ProductProperty>> productPropertyList;
    std::optional<QString> tags;
    std::optional<QString> thirdLink;
    std::optional<QString> nonPostalAreaNameString;
    std::optional<QString> noDeliveryAreaNameString;
    std::optional<QString> saleTimeString;
    std::optional<QStringList> shelvesTime;
    qint64 status = 1;
    QStringList supportedCurrencies;

    // Throws ShopJson::TypeError on a value of the wrong kind anywhere in it.
    static Product fromJson(const QJsonObject& json);
    // The first variant's list price; 0 without variants.
    double defaultPrice() const;
    // The first variant's settlement price, else its list price; 0 without variants.
    double settlementPrice() const;
};

} // namespace shop
