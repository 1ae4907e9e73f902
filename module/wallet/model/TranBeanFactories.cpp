// The TranBean factories over stored rows and back-end entries (declared with
// the record in wallet/core).
#include "base/Common.h"
#include "wallet/core/TranBean.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/model/SymbolTranResult.h"
#include "wallet/model/TranChainMetadataLookup.h"
#include "wallet/utils/AmountFormatter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

std::optional<QVariantList> approveListOf(const QString& approve)
{
    if (approve.isEmpty())
        return std::nullopt;
    return QJsonDocument::fromJson(approve.toUtf8()).array().toVariantList();
}

template <class T> T required(const QVariant& v, bool present, const char* field)
{
    if (!present || !v.isValid())
        throw WalletCoreError(QStringLiteral("missing value: %1").arg(QLatin1String(field)));
    return v.value<T>();
}

QString requiredEntry(const std::optional<QString>& v, const char* field)
{
    if (!v)
        throw WalletCoreError(QStringLiteral("missing entry field: %1").arg(QLatin1String(field)));
    return *v;
}

} // namespace

TranBean TranBean::fromTableResult(
    const Transaction& row, int decimals, const TranChainMetadataLookup* chainMetadataLookup)
{
    const std::shared_ptr<ChainBean> chain = chainMetadataLookup ? chainMetadataLookup->chainOf(row.cId()) : nullptr;
    if (!chain)
        throw WalletCoreError(QStringLiteral("Chain %1 not found").arg(row.cId()));
    TranBean bean;
    bean.transactionsId = row.transactionId();
    bean.from = row.fromAddress();
    bean.to = row.toAddress();
    bean.txId = row.txId();
    bean.block = row.block();
    bean.blockNum = row.blockNum();
    bean.fee = row.fee();
    bean.gasPrice = row.gasPrice();
    bean.contract = row.contractAddress();
    bean.time = row.time();
    bean.status = int(row.status());
    bean.type = int(row.type());
    bean.cId = row.cId();
    bean.aaId = row.aaId();
    bean.amount = kit::Common::safeParesBigInt(row.amount());
    bean.decimals = decimals;
    bean.gasSymbol = chain->symbol;
    bean.blockscan = chain->blockExplorerUrl;
    bean.direction = row.toAddress().toLower() == row.accountAddress().toLower();
    bean.approveList = approveListOf(row.approve());
    return bean;
}

TranBean TranBean::fromTable(
    const TransactionsCompanion& c, const QString& gasSymbol, const QString& blockscan, int decimals)
{
    const auto text = [&c](const char* field) { return required<QString>(c.value(field), c.isPresent(field), field); };
    const auto integer
        = [&c](const char* field) { return required<qint64>(c.value(field), c.isPresent(field), field); };
    TranBean bean;
    bean.transactionsId = -1;
    bean.from = text("fromAddress");
    bean.to = text("toAddress");
    bean.txId = text("txId");
    bean.block = text("block");
    bean.blockNum = text("blockNum");
    bean.fee = text("fee");
    bean.gasPrice = text("gasPrice");
    bean.contract = text("contractAddress");
    bean.time = integer("time");
    bean.status = int(integer("status"));
    bean.type = int(integer("type"));
    bean.cId = integer("cId");
    bean.aaId = integer("aaId");
    bean.amount = kit::Common::safeParesBigInt(text("amount"));
    bean.gasSymbol = gasSymbol;
    bean.blockscan = blockscan;
    bean.decimals = decimals;
    bean.direction = bean.to == text("accountAddress");
    bean.approveList = approveListOf(c.isPresent("approve") ? c.value("approve").toString() : QString());
    return bean;
}

TranBean TranBean::fromTxScan(const SymbolTranResult& entry, const QString& accountAddress)
{
    TranBean bean;
    bean.from = requiredEntry(entry.from, "from");
    bean.to = requiredEntry(entry.to, "to");
    bean.txId = requiredEntry(entry.hash, "hash");
    bean.block = requiredEntry(entry.blockHash, "blockHash");
    bean.blockNum = requiredEntry(entry.blockNumber, "blockNumber");
    bean.fee = requiredEntry(entry.gasUsed, "gasUsed");
    bean.amount = kit::Common::safeParesBigInt(requiredEntry(entry.value, "value"));
    bean.gasPrice = entry.gasPrice.value_or(QStringLiteral("0"));
    bean.contract
        = entry.contractAddress && !entry.contractAddress->isEmpty() ? *entry.contractAddress : QStringLiteral("coin");
    bean.time = kit::Common::safeParesInt(entry.timeStamp.value_or(QStringLiteral("0")));
    bean.status = entry.isError == QStringLiteral("1") ? TransactionStatus::failed : TransactionStatus::confirmed;
    // Decimals no token has read as 0, as any text that is no whole number.
    bean.decimals = entry.tokenDecimal ? AmountFormatter::decimalsOf(entry.tokenDecimal->trimmed()).value_or(0) : 18;
    bean.direction = accountAddress == bean.to;
    bean.type = 0;
    bean.cId = 0;
    bean.aaId = 0;
    return bean;
}

TranBean TranBean::fromMultiProgress(
    const MultiSignTransaction& row, const QString& gasSymbol, const QString& blockscan, int decimals)
{
    TranBean bean;
    bean.multiSignTransaction = std::make_shared<const MultiSignTransaction>(row);
    bean.from = row.fromAddress();
    bean.to = row.toAddress();
    bean.fee = row.fee();
    bean.contract = row.contractAddress();
    bean.time = row.time();
    bean.status = int(row.status());
    bean.txId = row.multiSign();
    bean.amount = kit::Common::safeParesBigInt(row.amount());
    bean.block = QString();
    bean.blockNum = QString();
    bean.gasPrice = QString();
    bean.direction = row.toAddress() == row.accountAddress();
    bean.type = 0;
    bean.cId = 0;
    bean.aaId = 0;
    bean.gasSymbol = gasSymbol;
    bean.blockscan = blockscan;
    bean.decimals = decimals;
    return bean;
}
