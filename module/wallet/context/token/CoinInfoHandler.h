#pragma once
// The coin page of one asset on one address: that coin's stored history,
// newest first, each transaction once. UI thread only.
#include "wallet/model/AddressBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/state/CoinInfo.h"
#include "wallet/service/feature/BrindleStore.h"

#include <QCoroTask>
#include <memory>
#include <optional>

class ChainService;
class DaoManager;

class CoinInfoRepository {
public:
    virtual ~CoinInfoRepository() = default;
    virtual QCoro::Task<QList<TranBean>> loadTransactions(std::shared_ptr<AddressBean> address, AssetBean asset) = 0;
};

// The chain of a c_id from the chain catalogue; fails when there is none.
class GlobalCoinInfoChainLookup {
public:
    explicit GlobalCoinInfoChainLookup(ChainService& chainService)
        : chainService_(chainService)
    {
    }
    std::shared_ptr<ChainBean> getChain(qint64 cId) const;

private:
    ChainService& chainService_;
};

// A chain's stored transactions of an asset on an address.
class ChainBeanCoinInfoTransactionLoader {
public:
    explicit ChainBeanCoinInfoTransactionLoader(DaoManager& daoManager)
        : daoManager_(daoManager)
    {
    }
    QCoro::Task<QList<TranBean>> loadTransactions(
        std::shared_ptr<ChainBean> chain, AssetBean asset, AddressBean address);

private:
    DaoManager& daoManager_;
};

class DefaultCoinInfoRepository : public CoinInfoRepository {
public:
    DefaultCoinInfoRepository(GlobalCoinInfoChainLookup chains, ChainBeanCoinInfoTransactionLoader loader)
        : chains_(std::move(chains))
        , loader_(std::move(loader))
    {
    }
    QCoro::Task<QList<TranBean>> loadTransactions(std::shared_ptr<AddressBean> address, AssetBean asset) override;

private:
    GlobalCoinInfoChainLookup chains_;
    ChainBeanCoinInfoTransactionLoader loader_;
};

using CoinInfoStore = brindle::Store<CoinInfo, CoinInfoAction>;

class CoinInfoHandler : public std::enable_shared_from_this<CoinInfoHandler> {
public:
    // Fails when the address's chain is not in the catalogue. Without an
    // asset the page has no coin to show the history of: its list stays empty.
    CoinInfoHandler(std::shared_ptr<CoinInfoStore> store, std::shared_ptr<AddressBean> address,
        std::optional<AssetBean> asset, std::shared_ptr<CoinInfoRepository> repository, ChainService& chainService);
    static std::shared_ptr<CoinInfoStore> makeStore(brindle::RebuildScheduler* scheduler = nullptr);

    const CoinInfo& state() { return store_->state(); }
    const std::shared_ptr<ChainBean>& chainBean() const { return chainBean_; }
    const std::shared_ptr<AddressBean>& address() const { return address_; }
    const std::optional<AssetBean>& asset() const { return asset_; }
    QCoro::Task<void> fetchOwnBalance();

private:
    std::shared_ptr<CoinInfoStore> store_;
    std::shared_ptr<AddressBean> address_;
    std::optional<AssetBean> asset_;
    std::shared_ptr<CoinInfoRepository> repository_;
    std::shared_ptr<ChainBean> chainBean_;
};
