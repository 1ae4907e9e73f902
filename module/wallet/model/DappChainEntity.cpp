#include "wallet/model/DappChainEntity.h"

#include "os/JsonRead.h"

std::optional<QString> DappChainEntity::isPopular() const
{
    return JsonRead::text(JsonRead::firstOf(json, { QStringLiteral("isPopular"), QStringLiteral("is_popular") }));
}

std::optional<QString> DappChainEntity::projectType() const
{
    return JsonRead::text(JsonRead::firstOf(json, { QStringLiteral("projectType"), QStringLiteral("project_type") }));
}
