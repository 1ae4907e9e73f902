#include "wallet/data/db/MultiSignTransactionDao.h"

#include "wallet/core/SensitiveDataCodec.h"
#include "wallet/data/db/DaoSupport.h"

using namespace daosupport;

QCoro::Task<qint64> MultiSignTransactionDao::insertMultiSignTransaction(QString accountAddress, QString amount,
    qint64 cId, QString contractAddress, QString fee, QString fromAddress, QString nonce, QString ps, qint64 time,
    QString toAddress)
{
    MultiSignTransactionsCompanion values;
    values.setFromAddress(fromAddress)
        .setToAddress(toAddress)
        .setAmount(amount)
        .setFee(fee)
        .setStatus(-2)
        .setTime(time)
        .setCId(cId)
        .setNonce(nonce)
        .setMultiSign(QString())
        .setContractAddress(contractAddress)
        .setAccountAddress(accountAddress)
        .setData(protect(QString()))
        .setPs(ps);
    co_return co_await attachedDatabase.run<qint64>([values](Connection& c) { return insert(c, values); });
}

QCoro::Task<std::optional<MultiSignTransaction>> MultiSignTransactionDao::getMultiSignTransactionByNonce(
    QString nonce, QString accountAddress)
{
    const ServiceLife::Watch alive = life_.watch();
    const auto found
        = co_await attachedDatabase.run<std::optional<MultiSignTransaction>>([nonce, accountAddress](Connection& c) {
              return firstOrNone<MultiSignTransaction>(c,
                  QStringLiteral("WHERE nonce = ? AND account_address = ? ORDER BY multi_sign_transactions_id ASC"),
                  { nonce, accountAddress });
          });
    if (!found)
        co_return std::nullopt;
    alive.check();
    co_return _unprotectRow(*found);
}

MultiSignTransaction MultiSignTransactionDao::_unprotectRow(const MultiSignTransaction& row) const
{
    const QString decoded = attachedDatabase.codec().unprotectOrOriginal(row.data());
    if (decoded == row.data())
        return row;
    return row.copyWithData(decoded);
}
