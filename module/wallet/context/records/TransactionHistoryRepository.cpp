#include "TransactionHistoryRepository.h"

#include "wallet/data/db/DaoManager.h"
#include "wallet/model/DaoTranTokenLookup.h"
#include "wallet/service/ChainService.h"

#include <QHash>
#include <algorithm>

QCoro::Task<QList<Transaction>> DaoTransactionHistoryDataSource::getTransactionsListByAccountId(qint64 accountId)
{
    co_return co_await daoManager_.transactionDao().getTransactionsListByAccountId(accountId);
}

QCoro::Task<std::optional<Token>> DaoTransactionHistoryDataSource::getTokenByContractAddressAndChain(
    qint64 cId, QString contractAddress)
{
    co_return co_await daoManager_.tokenDao().getTokenByContractAddressAndChain(cId, contractAddress);
}

DefaultTransactionHistoryRepository::DefaultTransactionHistoryRepository(
    DaoManager& daoManager, std::shared_ptr<TranChainMetadataLookup> chains)
    : dataSource_(daoManager)
    , chains_(std::move(chains))
{
}

QCoro::Task<QList<TranBean>> DefaultTransactionHistoryRepository::loadAccountTransactions(AccountBean account)
{
    // Copies: the repository may go while the rows load.
    DaoTransactionHistoryDataSource dataSource = dataSource_;
    const std::shared_ptr<TranChainMetadataLookup> chains = chains_;
    const QList<Transaction> rows = co_await dataSource.getTransactionsListByAccountId(account.accountId);
    const auto tokenLookup = std::make_shared<DaoTranTokenLookup>(dataSource.daoManager());
    QList<TranBean> list;
    list.reserve(rows.size());
    for (const Transaction& row : rows) {
        const QString contract = row.contractAddress() == QLatin1String("coin") ? QString() : row.contractAddress();
        const std::optional<Token> token = co_await dataSource.getTokenByContractAddressAndChain(row.cId(), contract);
        const std::shared_ptr<ChainBean> chain = chains->chainOf(row.cId());
        const int decimals = token ? int(token->decimals()) : (chain ? chain->decimals : 18);
        TranBean bean = TranBean::fromTableResult(row, decimals, chains.get());
        bean.tokenLookup = tokenLookup;
        list << bean;
    }
    // Multi-signature transactions would be merged here; that feature is off.
    co_return preferTokenMovements(newestDistinct(std::move(list)));
}

QList<TranBean> DefaultTransactionHistoryRepository::newestDistinct(QList<TranBean> list)
{
    std::stable_sort(list.begin(), list.end(), [](const TranBean& a, const TranBean& b) { return a.time > b.time; });
    QList<TranBean> distinct;
    for (const TranBean& bean : list) {
        if (!distinct.contains(bean))
            distinct << bean;
    }
    return distinct;
}

QList<TranBean> DefaultTransactionHistoryRepository::preferTokenMovements(const QList<TranBean>& sorted)
{
    QList<QString> order;
    QHash<QString, QList<TranBean>> groups;
    for (const TranBean& bean : sorted) {
        const QString hash = bean.txId.trimmed().toLower();
        const QString key = hash.isEmpty() ? QStringLiteral("__row__%1").arg(order.size())
                                           : QString::number(bean.cId) + QLatin1Char(':') + hash;
        if (!groups.contains(key))
            order << key;
        groups[key] << bean;
    }
    QList<TranBean> result;
    for (const QString& key : order) {
        const QList<TranBean>& members = groups[key];
        if (members.size() == 1) {
            result << members.first();
            continue;
        }
        QList<TranBean> tokens;
        for (const TranBean& member : members) {
            if (member.contract != QLatin1String("coin"))
                tokens << member;
        }
        if (tokens.isEmpty())
            result << members.first();
        else
            result << tokens;
    }
    return result;
}

std::shared_ptr<ChainBean> GlobalTransactionChainMetadataLookup::chainOf(qint64 cId) const
{
    return chainService_.chainOf(cId);
}
