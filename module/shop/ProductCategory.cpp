#include "ProductCategory.h"

#include "ShopJson.h"

namespace shop {

ProductCategory ProductCategory::fromJson(const QJsonObject& json)
{
    const ShopJson j(json);
    return { j.idText("id"), j.text("name", QString()) };
}

} // namespace shop
