#pragma once
// One category a product belongs to.
#include <QJsonObject>
#include <QString>
#include <optional>

namespace shop {

struct ProductCategory {
    std::optional<QString> id;
    QString name;

    static ProductCategory fromJson(const QJsonObject& json);
};

} // namespace shop
