#pragma once
// What one dapp browser page reads and changes: the chain it is connected
// to, its title and its translation language. Nothing is stored here; the
// owner may keep the chosen chain (setChainKept).
#include "wallet/model/AccountBean.h"
#include "wallet/model/state/DappBrowser.h"
#include "wallet/service/feature/BrindleStore.h"

#include <functional>
#include <memory>

using DappBrowserStore = brindle::Store<DappBrowser, DappBrowserAction>;

class DappBrowserHandler {
public:
    // The chain catalogue in the chain service's order.
    using ChainList = std::function<QList<std::shared_ptr<ChainBean>>()>;

    DappBrowserHandler(std::shared_ptr<DappBrowserStore> store, ChainList chainList, AccountBean account,
        std::shared_ptr<AddressBean> address);
    // The page's store: its address is also its first title.
    static std::shared_ptr<DappBrowserStore> makeStore(
        const QString& url, std::shared_ptr<ChainBean> chain, brindle::RebuildScheduler* scheduler = nullptr);

    const DappBrowser& state() { return store_->state(); }
    QList<std::shared_ptr<ChainBean>> getChainList() const { return chainList_(); }
    void changeChain(std::shared_ptr<ChainBean> chain)
    {
        if (chainKept_ && chain)
            chainKept_(*chain);
        store_->dispatch(DappBrowserChangeChain { std::move(chain) });
    }
    // Told every chain the browser is moved to, to keep it for the next browser.
    void setChainKept(std::function<void(const ChainBean&)> kept) { chainKept_ = std::move(kept); }
    // The first EVM chain of the catalogue with that network id, or null.
    std::shared_ptr<ChainBean> findEVMChain(qint64 networkId) const;
    void setTitle(const QString& title) { store_->dispatch(DappBrowserChangeTitle { title }); }
    void setTranslateLang(const QString& language) { store_->dispatch(DappBrowserChangeLang { language }); }

    const AccountBean& account() const { return account_; }
    const std::shared_ptr<AddressBean>& address() const { return address_; }

private:
    std::shared_ptr<DappBrowserStore> store_;
    ChainList chainList_;
    AccountBean account_;
    std::shared_ptr<AddressBean> address_;
    std::function<void(const ChainBean&)> chainKept_;
};
