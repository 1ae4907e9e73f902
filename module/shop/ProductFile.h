#pragma once
// One picture of a product.
#include <QJsonObject>
#include <QString>
#include <optional>

namespace shop {

struct ProductFile {
    std::optional<QString> id;
    std::optional<QString> url;
    std::optional<QString> smallImageUrl;
    std::optional<QString> middleImageUrl;
    std::optional<QString> bigImageUrl;
    std::optional<QString> type;

    static ProductFile fromJson(const QJsonObject& json);
    // The address screens show: middle, small, big, then the plain url; an
    // empty text counts as present.
    QString displayUrl() const;
};

} // namespace shop
