#include "DappBrowserHandler.h"

#include "wallet/context/FeatureStore.h"

DappBrowserHandler::DappBrowserHandler(std::shared_ptr<DappBrowserStore> store, ChainList chainList,
    AccountBean account, std::shared_ptr<AddressBean> address)
    : store_(std::move(store))
    , chainList_(std::move(chainList))
    , account_(std::move(account))
    , address_(std::move(address))
{
}

std::shared_ptr<DappBrowserStore> DappBrowserHandler::makeStore(
    const QString& url, std::shared_ptr<ChainBean> chain, brindle::RebuildScheduler* scheduler)
{
    return makeFeatureStore<DappBrowser, DappBrowserAction>(DappBrowserInit { url, url, std::move(chain) }, scheduler);
}

std::shared_ptr<ChainBean> DappBrowserHandler::findEVMChain(qint64 networkId) const
{
    for (const std::shared_ptr<ChainBean>& chain : chainList_()) {
        if (chain->chainId == ChainBean::kEvm && chain->networkId == networkId)
            return chain;
    }
    return nullptr;
}
