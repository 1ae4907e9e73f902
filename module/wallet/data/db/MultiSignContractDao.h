#pragma once
// The multi_sign_accounts table: only removal with the owning wallet.
#include "wallet/data/db/DaoBase.h"

class MultiSignContractDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& multiSignAccounts() const { return attachedDatabase.multiSignAccounts(); }

    QCoro::Task<qint64> deleteMultiSignAccountsByOwner(qint64 accountId);
};
