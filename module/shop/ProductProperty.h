#pragma once
// One descriptive property of a product.
#include <QJsonObject>
#include <QString>

namespace shop {

struct ProductProperty {
    QString name;
    QString values;

    static ProductProperty fromJson(const QJsonObject& json);
};

} // namespace shop
