#include "wallet/data/db/DaoBase.h"

#include "wallet/core/SensitiveDataCodec.h"
#include "wallet/core/WalletCoreError.h"

QString DaoBase::protect(const QString& value) const
{
    try {
        return attachedDatabase.codec().protectIfNeeded(value);
    } catch (const WalletCoreError& e) {
        throw DbError(DbError::Kind::Codec, e.message());
    }
}
