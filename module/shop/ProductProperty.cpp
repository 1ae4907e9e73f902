#include "ProductProperty.h"

#include "ShopJson.h"

namespace shop {

ProductProperty ProductProperty::fromJson(const QJsonObject& json)
{
    const ShopJson j(json);
    return { j.text("name", QString()), j.text("values", QString()) };
}

} // namespace shop
