#include "wallet/data/db/TokenDao.h"

#include "os/Log.h"
#include "wallet/core/AddressFormatter.h"
#include "wallet/data/db/BalanceDao.h"
#include "wallet/data/db/DaoSupport.h"

#include <QRegularExpression>

using namespace daosupport;

namespace {

// "0x" and 40 hex digits: an EVM contract, whose letters' case is only a
// checksum. Such an address names one token whatever its case.
bool evmShaped(const QString& contract)
{
    static const QRegularExpression shape(QStringLiteral("^0[xX][0-9a-fA-F]{40}$"));
    return shape.match(contract).hasMatch();
}

std::optional<Token> byContract(
    Connection& c, qint64 cId, const QString& contract, bool includeRemoved, qint64 besides = -1)
{
    const QString removed = includeRemoved ? QString() : QStringLiteral("NOT (status = -1) AND ");
    const QString other = besides == -1 ? QString() : QStringLiteral("token_id <> %1 AND ").arg(besides);
    if (evmShaped(contract))
        return firstOrNone<Token>(c,
            QStringLiteral("WHERE %1%2c_id = ? AND lower(contract_address) = ? ORDER BY token_id ASC")
                .arg(removed, other),
            { qlonglong(cId), contract.toLower() });
    return firstOrNone<Token>(c,
        QStringLiteral("WHERE %1%2c_id = ? AND contract_address = ? ORDER BY token_id ASC").arg(removed, other),
        { qlonglong(cId), contract });
}

void setStatus(Connection& c, qint64 tokenId, int status)
{
    c.execute(QStringLiteral("UPDATE tokens SET status = ? WHERE token_id = ?"), { status, qlonglong(tokenId) });
}

} // namespace

Token TokenDao::getTokenOn(Connection& c, qint64 tokenId)
{
    const auto token = singleOrNone<Token>(c, QStringLiteral("WHERE token_id = ?"), { qlonglong(tokenId) });
    if (!token)
        throw DbError(DbError::Kind::NotFound, QStringLiteral("no token with id %1").arg(tokenId));
    return *token;
}

QCoro::Task<Token> TokenDao::getToken(qint64 tokenId)
{
    co_return co_await attachedDatabase.run<Token>([tokenId](Connection& c) { return getTokenOn(c, tokenId); });
}

QCoro::Task<QList<Token>> TokenDao::getTokenList()
{
    co_return co_await attachedDatabase.run<QList<Token>>(
        [](Connection& c) { return select<Token>(c, QStringLiteral("WHERE NOT (status = -1)")); });
}

QCoro::Task<QList<Token>> TokenDao::getTokenListById(QList<qint64> tokenIds)
{
    if (tokenIds.isEmpty())
        co_return QList<Token>();
    co_return co_await attachedDatabase.run<QList<Token>>(
        [tokenIds](Connection& c) { return getTokenListByIdOn(c, tokenIds); });
}

QList<Token> TokenDao::getTokenListByIdOn(Connection& c, const QList<qint64>& tokenIds)
{
    if (tokenIds.isEmpty())
        return QList<Token>();
    return select<Token>(c, QStringLiteral("WHERE token_id IN (%1)").arg(marks(tokenIds.size())), idParams(tokenIds));
}

QCoro::Task<QList<Token>> TokenDao::getTokenListByCId(qint64 cId)
{
    co_return co_await attachedDatabase.run<QList<Token>>([cId](Connection& c) {
        return select<Token>(c, QStringLiteral("WHERE c_id = ? ORDER BY token_id DESC"), { qlonglong(cId) });
    });
}

QCoro::Task<std::optional<Token>> TokenDao::getTokenByContractAddressAndChain(qint64 cId, QString contractAddress)
{
    co_return co_await attachedDatabase.run<std::optional<Token>>(
        [cId, contractAddress](Connection& c) { return byContract(c, cId, contractAddress, false); });
}

QCoro::Task<std::optional<Token>> TokenDao::findTokenByContractAddressAndChainAnyStatus(
    qint64 cId, QString contractAddress)
{
    co_return co_await attachedDatabase.run<std::optional<Token>>(
        [cId, contractAddress](Connection& c) { return byContract(c, cId, contractAddress, true); });
}

QCoro::Task<qint64> TokenDao::insertToken(
    qint64 cId, QString contractAddress, int decimals, int order, QString symbol, QString tokenName)
{
    TokensCompanion values;
    values.setCId(cId)
        .setContractAddress(contractAddress)
        .setTokenName(tokenName)
        .setSymbol(symbol)
        .setDecimals(decimals)
        .setOrderBy(order)
        .setLogoUrl(QString())
        .setStatus(1);
    co_return co_await attachedDatabase.run<qint64>([values](Connection& c) { return insert(c, values); });
}

QCoro::Task<bool> TokenDao::updateToken(qint64 tokenId, TokensCompanion companion)
{
    co_return co_await attachedDatabase.run<bool>([tokenId, companion](Connection& c) {
        return update(c, companion, QStringLiteral("WHERE token_id = ?"), { qlonglong(tokenId) }) > 0;
    });
}

QCoro::Task<void> TokenDao::deleteTokenByCid(qint64 cId)
{
    co_await attachedDatabase.run<void>([cId](Connection& c) {
        c.execute(QStringLiteral("UPDATE tokens SET status = -1 WHERE c_id = ?"), { qlonglong(cId) });
    });
}

QCoro::Task<void> TokenDao::removeLowercaseContractAddress(QHash<qint64, int> chainIdByCId)
{
    co_await attachedDatabase.run<void>([chainIdByCId](Connection& c) {
        // All or nothing: a repair cut short leaves the rows as they were.
        c.transaction([&] { repairLowercaseOn(c, chainIdByCId); });
    });
}

void TokenDao::repairLowercaseOn(Connection& c, const QHash<qint64, int>& chainIdByCId)
{
    const QList<Token> rows = select<Token>(c, QStringLiteral("WHERE NOT (status = -1)"));
    for (const Token& row : rows) {
        const QString contract = row.contractAddress();
        if (contract != contract.toLower())
            continue;
        Log::info(QStringLiteral("修正小写合约地址 %1 %2").arg(contract, QString::number(row.tokenId())));
        const auto chain = chainIdByCId.constFind(row.cId());
        if (chain != chainIdByCId.cend() && *chain == 60) {
            const QString checksummed = AddressFormatter::toEIP55(contract);
            // An address without letters is its own checksum form: nothing to repair.
            if (checksummed == contract)
                continue;
            // Its twin in any other case; this row itself is no twin.
            const auto twin = byContract(c, row.cId(), checksummed, true, row.tokenId());
            if (!twin) {
                c.execute(QStringLiteral("UPDATE tokens SET contract_address = ? WHERE token_id = ?"),
                    { checksummed, qlonglong(row.tokenId()) });
                continue;
            }
            // A removed row holds the checksummed form (a contract is one row
            // per chain, in any status): this one stays the token in use, and
            // lookups find it in either case.
            if (twin->status() == -1)
                continue;
            BalanceDao::mergeTokenIdOn(c, twin->tokenId(), row.tokenId());
        }
        setStatus(c, row.tokenId(), -1);
    }
}
