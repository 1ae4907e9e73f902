#include "CoinInfoHandler.h"

#include "wallet/context/FeatureStore.h"
#include "wallet/context/records/TransactionHistoryRepository.h"
#include "wallet/context/token/TokenListHandler.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/service/ChainService.h"

std::shared_ptr<ChainBean> GlobalCoinInfoChainLookup::getChain(qint64 cId) const
{
    return DefaultTokenListRepository::requireChain(chainService_, cId);
}

QCoro::Task<QList<TranBean>> ChainBeanCoinInfoTransactionLoader::loadTransactions(
    std::shared_ptr<ChainBean> chain, AssetBean asset, AddressBean address)
{
    co_return co_await chain->getTranList(daoManager_, asset, address);
}

QCoro::Task<QList<TranBean>> DefaultCoinInfoRepository::loadTransactions(
    std::shared_ptr<AddressBean> address, AssetBean asset)
{
    const std::shared_ptr<ChainBean> chain = chains_.getChain(address->cId);
    QList<TranBean> list = co_await loader_.loadTransactions(chain, asset, *address);
    co_return DefaultTransactionHistoryRepository::newestDistinct(std::move(list));
}

CoinInfoHandler::CoinInfoHandler(std::shared_ptr<CoinInfoStore> store, std::shared_ptr<AddressBean> address,
    std::optional<AssetBean> asset, std::shared_ptr<CoinInfoRepository> repository, ChainService& chainService)
    : store_(std::move(store))
    , address_(std::move(address))
    , asset_(std::move(asset))
    , repository_(std::move(repository))
    , chainBean_(DefaultTokenListRepository::requireChain(chainService, address_->cId))
{
}

std::shared_ptr<CoinInfoStore> CoinInfoHandler::makeStore(brindle::RebuildScheduler* scheduler)
{
    return makeFeatureStore<CoinInfo, CoinInfoAction>(CoinInfoInit(), scheduler);
}

QCoro::Task<void> CoinInfoHandler::fetchOwnBalance()
{
    const std::shared_ptr<CoinInfoHandler> keep = shared_from_this();
    std::shared_ptr<CoinInfoStore> store = store_;
    QList<TranBean> list;
    if (asset_)
        list = co_await repository_->loadTransactions(address_, *asset_);
    store->dispatch(CoinInfoTranList { std::move(list) });
}
