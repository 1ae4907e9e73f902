#pragma once
// Sends a coin or token from one address of a wallet: the fee estimate, the
// spendable native balance, the password check, the exact amount in the
// chain's smallest unit, the signed transfer through the RPC facade, and the
// pending row(s) stored at once so that the records show the transfer.
// UI thread only. Always owned through std::shared_ptr: its calls keep it
// alive until they end, whoever dropped it meanwhile.
#include "wallet/context/HandlerToast.h"
#include "wallet/data/db/WalletSchema.h"
#include "wallet/data/remote/rpc/RpcWalletTransferGateway.h"
#include "wallet/model/AddressBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/state/WalletTransfer.h"
#include "wallet/service/feature/BrindleStore.h"
#include "wallet/utils/AmountFormatter.h"

#include <functional>
#include <memory>
#include <optional>

class AccountService;
class DaoManager;

using WalletTransferStore = brindle::Store<WalletTransfer, WalletTransferAction>;

// The rows the transfer reads and writes.
class DaoWalletTransferDataSource {
public:
    explicit DaoWalletTransferDataSource(DaoManager& daoManager)
        : daoManager_(daoManager)
    {
    }
    QCoro::Task<QList<qint64>> insertTransactionList(QList<TransactionsCompanion> rows);
    QCoro::Task<Balance> getBalanceCoinByCId(qint64 aaId, qint64 cId);

private:
    DaoManager& daoManager_;
};

class WalletTransferHandler : public std::enable_shared_from_this<WalletTransferHandler> {
public:
    using BigInt = boost::multiprecision::cpp_int;
    // How many times a pending row is written before the transfer is
    // reported sent without it.
    static constexpr int kInsertAttempts = 3;

    WalletTransferHandler(std::shared_ptr<WalletTransferStore> store, std::shared_ptr<ChainBean> chain,
        std::shared_ptr<AddressBean> address, AccountService& accountService, RpcService& rpcService,
        DaoManager& daoManager, HandlerToast toast);
    static std::shared_ptr<WalletTransferStore> makeStore(
        std::optional<AssetBean> asset, brindle::RebuildScheduler* scheduler = nullptr);

    const WalletTransfer& state() { return store_->state(); }
    // An answer for an asset or network left meanwhile is dropped.
    QCoro::Task<void> refreshGas();
    // The estimated fee: gasLimit × gasPrice in the chain's decimals.
    AmountFormatter gas();
    QCoro::Task<AmountFormatter> getConAsset();
    QCoro::Task<bool> checkPwd(QString password);
    void updateTransferContext(
        std::shared_ptr<AddressBean> address, std::optional<AssetBean> asset, std::shared_ptr<ChainBean> chain);
    // The pending transaction on success, none on failure (the reason is the
    // last of the state's errors). A transfer the node took is reported sent
    // even when its row could not be stored; a warning says so.
    QCoro::Task<std::optional<TranBean>> transfer(QString recipient, QString amount);

    const std::shared_ptr<ChainBean>& chain() const { return chain_; }
    const std::shared_ptr<AddressBean>& address() const { return address_; }

private:
    QCoro::Task<QList<qint64>> storeRows(QList<TransactionsCompanion> rows);
    // What a fee estimate is for: the network, the sending address and the asset.
    QString estimateKey() const;

    std::shared_ptr<WalletTransferStore> store_;
    std::shared_ptr<ChainBean> chain_;
    std::shared_ptr<AddressBean> address_;
    AccountService& accountService_;
    RpcService& rpcService_;
    RpcWalletTransferGateway gasGateway_;
    DaoWalletTransferDataSource dataSource_;
    HandlerToast toast_;
};
