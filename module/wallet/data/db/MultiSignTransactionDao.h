#pragma once
// The multi_sign_transactions table: transfers from a multi-signature address
// waiting for the other owners. The data column is protected; the read by nonce
// hands it back decoded.
#include "wallet/data/db/DaoBase.h"

#include <optional>

class MultiSignTransactionDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& multiSignTransactions() const { return attachedDatabase.multiSignTransactions(); }

    QCoro::Task<qint64> insertMultiSignTransaction(QString accountAddress, QString amount, qint64 cId,
        QString contractAddress, QString fee, QString fromAddress, QString nonce, QString ps, qint64 time,
        QString toAddress);
    QCoro::Task<std::optional<MultiSignTransaction>> getMultiSignTransactionByNonce(
        QString nonce, QString accountAddress);

private:
    MultiSignTransaction _unprotectRow(const MultiSignTransaction& row) const;
};
