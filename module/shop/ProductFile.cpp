#include "ProductFile.h"

#include "ShopJson.h"

namespace shop {

ProductFile ProductFile::fromJson(const QJsonObject& json)
{
    const ShopJson j(json);
    return { j.idText("id"), j.text("url"), j.text("smallImageUrl"), j.text("middleImageUrl"), j.text("bigImageUrl"),
        j.text("type") };
}

QString ProductFile::displayUrl() const
{
    for (const auto* candidate : { &middleImageUrl, &smallImageUrl, &bigImageUrl, &url }) {
        if (*candidate)
            return **candidate;
    }
    return QString();
}

} // namespace shop
