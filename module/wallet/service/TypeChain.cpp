#include "wallet/service/TypeChain.h"

#include <algorithm>

QList<TypeChain> TypeChain::groupsOf(const QList<std::shared_ptr<ChainBean>>& chains)
{
    TypeChain evm { QStringLiteral("EVM"), QString(), {} };
    QList<std::shared_ptr<ChainBean>> others;
    bool evmIconTaken = false;
    for (const auto& chain : chains) {
        if (chain->chainId == ChainBean::kEvm) {
            evm.chains << chain;
            // A custom network may claim network id 1 too: the first one (the built-in) gives the icon.
            if (chain->networkId == 1 && !evmIconTaken) {
                evm.icon = chain->chainIcon;
                evmIconTaken = true;
            }
        } else {
            others << chain;
        }
    }
    std::stable_sort(
        others.begin(), others.end(), [](const auto& a, const auto& b) { return a->chainId < b->chainId; });
    QList<TypeChain> out { evm };
    for (const auto& chain : others)
        out << TypeChain { chain->chainName, chain->chainIcon, { chain } };
    return out;
}
