#include "Product.h"

#include "ShopJson.h"
#include "os/JsonRead.h"

namespace shop {
namespace {

template <typename Record>
std::optional<QList<Record>> records(const ShopJson& j, const char* key, bool (*keep)(const QJsonValue&) = nullptr)
{
    const auto array = j.list(key);
    if (!array)
        return std::nullopt;
    QList<Record> out;
    for (const QJsonValue& element : *array) {
        if (keep && !keep(element))
            continue;
        out.append(Record::fromJson(ShopJson::object(element, key)));
    }
    return out;
}

bool onSale(const QJsonValue& element)
{
    const QJsonValue status = element.toObject().value(QStringLiteral("status"));
    return element.isObject() && status.isDouble() && status.toDouble() == 1.0;
}

bool notNull(const QJsonValue& element)
{
    return !element.isNull();
}

} // namespace

Product Product::fromJson(const QJsonObject& json)
{
    const ShopJson j(json);
    Product p;
    p.id = j.idText("id");
    p.name = j.text("name", QString());
    p.description = j.text("description");
    p.brand = j.text("brand");
    p.discountRate = j.real("discountRate", 1.0);
    p.profitMargin = j.real("profitMargin", 0.0);
    p.salesVolume = j.integer("salesVolume", 0);
    p.fileList = records<ProductFile>(j, "fileList").value_or(QList<ProductFile>());
    p.detailsImageList = records<ProductFile>(j, "detailsImageList");
    // Elements that are not objects are dropped here too: they have no status 1.
    p.productSpecsList = records<ProductSpec>(j, "productSpecsList", onSale);
    p.productCategoryList = records<ProductCategory>(j, "productCategoryList", notNull);
    p.productPropertyList = records<ProductProperty>(j, "productPropertyList");
    p.tags = j.text("tags");
    p.thirdLink = j.text("thirdLink");
    p.nonPostalAreaNameString = j.text("nonPostalAreaNameString");
    p.noDeliveryAreaNameString = j.text("noDeliveryAreaNameString");
    p.saleTimeString = j.text("saleTimeString");
    if (const auto shelves = j.list("shelvesTime")) {
        QStringList times;
        for (const QJsonValue& v : *shelves)
            times << JsonRead::text(v).value_or(QString());
        p.shelvesTime = times;
    }
    p.status = j.integer("status", 1);
    if (j.present("supportedCurrencies")) {
        const QString codes = JsonRead::text(json.value(QStringLiteral("supportedCurrencies"))).value_or(QString());
        p.supportedCurrencies = codes.split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    return p;
}

double Product::defaultPrice() const
{
    return productSpecsList && !productSpecsList->isEmpty() ? productSpecsList->first().price : 0.0;
}

double Product::settlementPrice() const
{
    if (!productSpecsList || productSpecsList->isEmpty())
        return 0.0;
    const ProductSpec& first = productSpecsList->first();
    return first.settlementPrice.value_or(first.price);
}

} // namespace shop
