#include "WalletTransferHandler.h"

#include "base/Decimal.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "wallet/context/FeatureStore.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/service/AccountService.h"
#include "wallet/utils/HexUtils.h"

QCoro::Task<QList<qint64>> DaoWalletTransferDataSource::insertTransactionList(QList<TransactionsCompanion> rows)
{
    co_return co_await daoManager_.transactionDao().insertTransactionList(rows);
}

QCoro::Task<Balance> DaoWalletTransferDataSource::getBalanceCoinByCId(qint64 aaId, qint64 cId)
{
    co_return co_await daoManager_.balanceDao().getBalanceCoinByCId(aaId, cId);
}

WalletTransferHandler::WalletTransferHandler(std::shared_ptr<WalletTransferStore> store,
    std::shared_ptr<ChainBean> chain, std::shared_ptr<AddressBean> address, AccountService& accountService,
    RpcService& rpcService, DaoManager& daoManager, HandlerToast toast)
    : store_(std::move(store))
    , chain_(std::move(chain))
    , address_(std::move(address))
    , accountService_(accountService)
    , rpcService_(rpcService)
    , gasGateway_(rpcService)
    , dataSource_(daoManager)
    , toast_(std::move(toast))
{
}

std::shared_ptr<WalletTransferStore> WalletTransferHandler::makeStore(
    std::optional<AssetBean> asset, brindle::RebuildScheduler* scheduler)
{
    return makeFeatureStore<WalletTransfer, WalletTransferAction>(WalletTransferInit { std::move(asset) }, scheduler);
}

QCoro::Task<void> WalletTransferHandler::refreshGas()
{
    // Pages hold the handler shared; it lives until this call ends.
    const std::shared_ptr<WalletTransferHandler> keep = shared_from_this();
    const std::optional<AssetBean> asset = state().assetBean;
    if (!asset)
        co_return;
    std::shared_ptr<WalletTransferStore> store = store_;
    const std::optional<QString> contract = asset->isToken() ? std::optional(asset->contractAddress) : std::nullopt;
    const QString askedFor = estimateKey();
    std::exception_ptr failure;
    try {
        const Pair<BigInt, BigInt> gas
            = co_await gasGateway_.getTransferGas(chain_->cId, address_->address, BigInt(10000), contract);
        if (askedFor == estimateKey())
            store->dispatch(WalletTransferGas { gas.first, gas.second });
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (askedFor != estimateKey())
        co_return;
    // The fee kept (0 at the start) would read as the estimate.
    store->dispatch(WalletTransferGasUnread {});
    std::rethrow_exception(failure);
}

QString WalletTransferHandler::estimateKey() const
{
    const std::optional<AssetBean>& asset = store_->state().assetBean;
    return QStringLiteral("%1/%2/%3")
        .arg(chain_ ? chain_->cId : 0)
        .arg(address_ ? address_->aaId : 0)
        .arg(asset ? (asset->isToken() ? asset->contractAddress : QStringLiteral("coin")) : QString());
}

AmountFormatter WalletTransferHandler::gas()
{
    return AmountFormatter(6, chain_->decimals, state().gasLimit * state().gasPrice);
}

QCoro::Task<AmountFormatter> WalletTransferHandler::getConAsset()
{
    // Pages hold the handler shared; it lives until this call ends.
    const std::shared_ptr<WalletTransferHandler> keep = shared_from_this();
    const Balance row = co_await dataSource_.getBalanceCoinByCId(address_->aaId, address_->cId);
    BigInt value = 0;
    try {
        value = parseQuantity(row.balance().trimmed());
    } catch (const WalletCoreError&) {
        // A balance that is no quantity shows as none.
    }
    co_return AmountFormatter(6, chain_->decimals, value);
}

QCoro::Task<bool> WalletTransferHandler::checkPwd(QString password)
{
    // Pages hold the handler shared; it lives until this call ends.
    const std::shared_ptr<WalletTransferHandler> keep = shared_from_this();
    const bool right = co_await accountService_.checkPwd(address_->accountId, password);
    if (!right)
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("密码错误"));
    co_return right;
}

void WalletTransferHandler::updateTransferContext(
    std::shared_ptr<AddressBean> address, std::optional<AssetBean> asset, std::shared_ptr<ChainBean> chain)
{
    chain_ = std::move(chain);
    address_ = std::move(address);
    if (asset)
        store_->dispatch(WalletTransferTab { *asset });
    if (state().assetBean) {
        // Not awaited; a failing estimate keeps the last one.
        [[maybe_unused]] QCoro::Task<void> estimate = refreshGas();
    }
}

QCoro::Task<QList<qint64>> WalletTransferHandler::storeRows(QList<TransactionsCompanion> rows)
{
    for (int attempt = 1;; ++attempt) {
        try {
            co_return co_await dataSource_.insertTransactionList(rows);
        } catch (const std::exception& e) {
            Log::warn(
                QStringLiteral("WalletTransferHandler.transfer could not store the sent transfer (attempt %1): %2")
                    .arg(attempt)
                    .arg(QString::fromUtf8(e.what())));
            if (attempt >= kInsertAttempts)
                co_return QList<qint64>();
        }
    }
}

QCoro::Task<std::optional<TranBean>> WalletTransferHandler::transfer(QString recipient, QString amount)
{
    // Pages hold the handler shared; it lives until this call ends.
    const std::shared_ptr<WalletTransferHandler> keep = shared_from_this();
    std::shared_ptr<WalletTransferStore> store = store_;
    store->dispatch(WalletTransferStarted());
    const std::optional<AssetBean> asset = store->state().assetBean;
    const std::shared_ptr<ChainBean> chain = chain_;
    const std::shared_ptr<AddressBean> from = address_;
    if (!asset) {
        store->dispatch(WalletTransferError { QStringLiteral("No asset to transfer") });
        co_return std::nullopt;
    }
    const int decimals = asset->amount->decimals;
    // Exact: the amount typed is the amount sent, never a double's neighbour.
    const std::optional<BigInt> units = base::Decimal::unitsOf(amount, decimals);
    if (!units) {
        store->dispatch(
            WalletTransferError { QStringLiteral("Invalid amount \"%1\" for %2 decimals").arg(amount).arg(decimals) });
        co_return std::nullopt;
    }
    QString txId;
    try {
        // Decoded for this transfer only; the address list holds no keys.
        PrivateKey signing
            = from->privateKey.isValid() ? from->privateKey : co_await accountService_.privateKeyOf(from->aaId);
        QByteArray key = signing.data();
        QString keyHex = QString::fromLatin1(key.toHex());
        key.fill('\0');
        if (asset->isToken())
            txId = co_await rpcService_.transferToken(
                from->cId, from->address, recipient, *units, asset->contractAddress, keyHex);
        else
            txId = co_await rpcService_.transferSymbol(from->cId, from->address, recipient, *units, keyHex);
        keyHex.fill(QLatin1Char('0'));
    } catch (const std::exception& e) {
        const QString error = QString::fromUtf8(e.what());
        Log::error(QStringLiteral("WalletTransferHandler.transfer failed: ") + error);
        store->dispatch(WalletTransferError { error });
        co_return std::nullopt;
    }
    if (txId.isEmpty())
        co_return std::nullopt;

    const qint64 now = Clock::current().nowMs() / 1000;
    auto row = [&](const QString& value, int type, const QString& contract) {
        TransactionsCompanion c;
        c.setFromAddress(from->address)
            .setToAddress(recipient)
            .setAccountAddress(from->address)
            .setTxId(txId)
            .setBlock(QString())
            .setBlockNum(QString())
            .setAmount(value)
            .setFee(QStringLiteral("0"))
            .setGasPrice(QStringLiteral("0"))
            .setStatus(-1)
            .setTime(now)
            .setType(type)
            .setCId(chain->cId)
            .setContractAddress(contract)
            .setApprove(QString())
            .setAaId(from->aaId)
            .setPs(QString());
        return c;
    };
    const QString amountText = QString::fromStdString(units->str());
    QList<TransactionsCompanion> rows;
    if (asset->isToken()) {
        rows << row(QStringLiteral("0"), 1, QStringLiteral("coin")) << row(amountText, 0, asset->contractAddress);
    } else {
        rows << row(amountText, 0, QStringLiteral("coin"));
    }
    TranBean sent;
    try {
        sent = TranBean::fromTable(rows.last(), chain->symbol, chain->blockExplorerUrl, decimals);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("WalletTransferHandler.transfer failed: ") + QString::fromUtf8(e.what()));
    }
    sent.txId = txId;
    const QList<qint64> ids = co_await storeRows(rows);
    if (ids.isEmpty()) {
        // The node has the transfer: saying it failed would invite paying twice.
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("转账已发送，交易记录保存失败"));
        co_return sent;
    }
    sent.transactionsId = asset->isToken() && ids.size() >= 2 ? ids[1] : ids[0];
    co_return sent;
}
