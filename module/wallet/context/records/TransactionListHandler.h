#pragma once
// The records tab: every stored transaction of the home's wallet on all its
// chains. Loads never fail towards the screen: the previous list stays.
#include "wallet/context/records/TransactionHistoryRepository.h"
#include "wallet/model/state/TransactionList.h"
#include "wallet/service/feature/BrindleStore.h"

#include <memory>

using TransactionListStore = brindle::Store<TransactionList, TransactionListAction>;

class TransactionListHandler : public std::enable_shared_from_this<TransactionListHandler> {
public:
    TransactionListHandler(std::shared_ptr<TransactionListStore> store, std::shared_ptr<ChainBean> chain,
        AccountBean account, std::shared_ptr<TransactionHistoryRepository> repository);

    const TransactionList& state() { return store_->state(); }
    // Loads and shows the list, then starts one more refresh without waiting for it.
    QCoro::Task<void> init();
    QCoro::Task<void> fetchOwnBalance();
    // Loads still running (init's second load runs on by itself).
    int loadsRunning() const { return *running_; }

private:
    // Holds what it uses, so that a load still running when the page (and
    // this handler) went ends harmlessly.
    static QCoro::Task<void> load(std::shared_ptr<TransactionListStore> store,
        std::shared_ptr<TransactionHistoryRepository> repository, AccountBean account, std::shared_ptr<int> running);

    std::shared_ptr<TransactionListStore> store_;
    std::shared_ptr<ChainBean> chain_;
    AccountBean account_;
    std::shared_ptr<TransactionHistoryRepository> repository_;
    std::shared_ptr<int> running_ = std::make_shared<int>(0);
};
