#include "ChainManager.h"

#include "StateText.h"

QString ChainManager::toString() const
{
    StateText text(QStringLiteral("ChainManager"));
    text.addList(QStringLiteral("chainList"), chainList);
    return text.done();
}

ChainManager reducer(const ChainManager&, const ChainManagerAction& action)
{
    if (const auto* update = std::get_if<UpdateChainList>(&action))
        return ChainManager { update->list };
    return ChainManager();
}
