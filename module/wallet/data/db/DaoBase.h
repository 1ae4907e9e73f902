#pragma once
// What every DAO shares: the one database it is attached to.
#include "wallet/core/ServiceLife.h"
#include "wallet/data/db/WalletDatabase.h"

class DaoBase {
public:
    explicit DaoBase(WalletDatabase& db)
        : attachedDatabase(db)
    {
    }
    virtual ~DaoBase() = default;
    WalletDatabase& attachedDatabase;

protected:
    // The column codec, with its refusal turned into the database's error type.
    QString protect(const QString& value) const;
    // Ends the DAO's coroutines that resume after it (see ServiceLife).
    ServiceLife life_;
};
