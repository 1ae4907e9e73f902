#include "wallet/data/db/MultiSignContractDao.h"

QCoro::Task<qint64> MultiSignContractDao::deleteMultiSignAccountsByOwner(qint64 accountId)
{
    co_return co_await attachedDatabase.run<qint64>([accountId](Connection& c) {
        return c.execute(
            QStringLiteral("DELETE FROM multi_sign_accounts WHERE account_id = ?"), { qlonglong(accountId) });
    });
}
