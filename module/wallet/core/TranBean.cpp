#include "wallet/core/TranBean.h"

#include <QHash>

QString TranBean::toString() const
{
    return QStringLiteral(
        "TranBean{transactions_id %1 from: %2, to: %3, amount: %4, txId: %5, block: %6, blockNum: %7, fee: %8, "
        "gasPrice: %9, gasSymbol: %10,contract:%11 time: %12, status: %13, direction: %14, blockscan: %15}")
        .arg(transactionsId ? QString::number(*transactionsId) : QStringLiteral("null"), from, to, amountText(), txId,
            block, blockNum, fee, gasPrice)
        .arg(gasSymbol, contract, QString::number(time), QString::number(status),
            direction ? QStringLiteral("true") : QStringLiteral("false"), blockscan);
}

QCoro::Task<QString> TranBean::symbol() const
{
    if (contract.isEmpty() || contract == QLatin1String("coin"))
        co_return gasSymbol;
    if (!tokenLookup)
        co_return contract;
    // The bean may be gone when the name arrives: only the copy is read after.
    const QString fallback = contract;
    const std::optional<QString> name = co_await tokenLookup->tokenName(cId, contract);
    co_return name ? *name : fallback;
}

size_t qHash(const TranBean& bean, size_t seed)
{
    return qHash(bean.txId, seed);
}
