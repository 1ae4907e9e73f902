#pragma once
// One transaction prepared for display, as the services, the transactions
// store and the history screens pass it around. A plain mutable record owned
// by whoever made it. The factories from stored rows and back-end entries are
// defined with the other wallet records (module_wallet_model), which link the
// database; the transactions store itself only reads the fields.
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>
#include <boost/multiprecision/cpp_int.hpp>
#include <memory>
#include <optional>

class Transaction;
class TransactionsCompanion;
class MultiSignTransaction;
struct SymbolTranResult;
class TranChainMetadataLookup;

// Names the token of a contract on a chain for TranBean::symbol.
class TranTokenLookup {
public:
    virtual ~TranTokenLookup() = default;
    // The name of the first live token row of (cId, contract), none when there is none.
    virtual QCoro::Task<std::optional<QString>> tokenName(qint64 cId, QString contract) = 0;
};

// The transaction status values.
namespace TransactionStatus {
constexpr int pending = -1; // stored when a transfer is sent
constexpr int confirmed = 0;
constexpr int failed = 1;
constexpr int confirming = 2; // fewer than 12 blocks deep
constexpr qint64 confirmationDepth = 12;
// 1 when isError; 2 while latestBlock - txBlock is below 12; else 0.
inline int resolveSyncedStatus(qint64 latestBlock, bool isError, qint64 txBlock)
{
    if (isError)
        return failed;
    return latestBlock - txBlock < confirmationDepth ? confirming : confirmed;
}
} // namespace TransactionStatus

struct TranBean {
    using BigInt = boost::multiprecision::cpp_int;

    std::optional<qint64> transactionsId; // -1 for a bean made before its row is stored
    std::shared_ptr<const MultiSignTransaction> multiSignTransaction;
    QString from;
    QString to;
    BigInt amount = 0; // in the smallest unit
    QString txId;
    QString block; // block hash
    QString blockNum;
    QString fee = QStringLiteral("0");
    QString gasPrice = QStringLiteral("0");
    QString gasSymbol;
    int decimals = 18;
    qint64 time = 0; // Unix seconds
    int status = TransactionStatus::pending;
    bool direction = false; // true when the viewed address received
    QString blockscan;
    QString contract = QStringLiteral("coin");
    int type = 0; // 0 transfer, 1 contract call
    qint64 cId = 0;
    qint64 aaId = 0;
    std::optional<QVariantList> approveList;
    std::shared_ptr<TranTokenLookup> tokenLookup;

    // Same txId, cId and contract.
    bool operator==(const TranBean& other) const
    {
        return txId == other.txId && cId == other.cId && contract == other.contract;
    }
    QString toString() const;
    QString amountText() const { return QString::fromStdString(amount.str()); }

    // From a stored row; the chain lookup names the row's chain (required: a
    // chain missing from it is an error of the call).
    static TranBean fromTableResult(
        const Transaction& row, int decimals, const TranChainMetadataLookup* chainMetadataLookup);
    // From a value set about to be inserted; every used value must be present.
    static TranBean fromTable(
        const TransactionsCompanion& companion, const QString& gasSymbol, const QString& blockscan, int decimals);
    static TranBean fromTxScan(const SymbolTranResult& entry, const QString& accountAddress);
    static TranBean fromMultiProgress(
        const MultiSignTransaction& row, const QString& gasSymbol, const QString& blockscan, int decimals);

    // The token name of a contract transfer, or the chain's coin symbol.
    QCoro::Task<QString> symbol() const;
};

size_t qHash(const TranBean& bean, size_t seed = 0);
