#include "wallet/model/DappChainEntity.h"

#include "wallet/model/JsonText.h"

std::optional<QString> DappChainEntity::isPopular() const
{
    return JsonText::firstOf(json, { QStringLiteral("isPopular") });
}

std::optional<QString> DappChainEntity::projectType() const
{
    return JsonText::firstOf(json, { QStringLiteral("projectType") });
}
