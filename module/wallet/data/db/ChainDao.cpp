#include "wallet/data/db/ChainDao.h"

#include "os/Log.h"
#include "wallet/data/db/DaoSupport.h"

#include <QRegularExpression>
#include <limits>

using namespace daosupport;

namespace {

const QString kNotRemoved = QStringLiteral("WHERE NOT (status = -1)");

// Throws the mapping layer's verification error naming the first absent key.
void require(const StaticTableChain& chain,
    std::initializer_list<std::pair<const char*, std::optional<QString> StaticTableChain::*>> keys)
{
    for (const auto& [name, member] : keys)
        if (!(chain.*member))
            throw DbError(
                DbError::Kind::Verification, QStringLiteral("%1: this field is required").arg(QLatin1String(name)));
}

// The values the server catalogue gives a row, on insert and on refresh alike.
ChainsCompanion catalogueValues(const StaticTableChain& s)
{
    require(s,
        { { "name", &StaticTableChain::name }, { "rpcURL", &StaticTableChain::rpcURL },
            { "scanURL", &StaticTableChain::scanURL }, { "symbol", &StaticTableChain::symbol },
            { "chainID", &StaticTableChain::chainID }, { "network", &StaticTableChain::network },
            { "orderBy", &StaticTableChain::orderBy } });
    ChainsCompanion values;
    values.setChainName(*s.name)
        .setRpcUrl(*s.rpcURL)
        .setBlockExplorerUrl(*s.scanURL)
        .setSymbol(*s.symbol)
        .setChainId(ChainDao::safeParseInt(*s.chainID))
        .setChainType(*s.network)
        .setIconUrl(s.icon.value_or(QString()))
        .setTokenIcon(s.iconURL.value_or(QString()))
        .setOrderBy(ChainDao::safeParseInt(*s.orderBy));
    return values;
}

void updateFromStatic(Connection& c, qint64 cId, const StaticTableChain& s)
{
    update(c, catalogueValues(s), QStringLiteral("WHERE c_id = ?"), { qlonglong(cId) });
}

} // namespace

qint64 ChainDao::safeParseInt(const QString& text)
{
    // An optional sign, then decimal digits or "0x" and hexadecimal digits; a
    // value outside 64 bits gives 0 like any other text that is not a number.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?)(?:0[xX]([0-9a-fA-F]+)|([0-9]+))")));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return 0;
    const bool hex = m.capturedLength(2) > 0;
    bool ok = false;
    const quint64 magnitude = (hex ? m.captured(2) : m.captured(3)).toULongLong(&ok, hex ? 16 : 10);
    if (!ok)
        return 0;
    if (m.captured(1) == QLatin1String("-"))
        return magnitude <= quint64(std::numeric_limits<qint64>::max()) + 1 ? qint64(0 - magnitude) : 0;
    return magnitude <= quint64(std::numeric_limits<qint64>::max()) ? qint64(magnitude) : 0;
}

QCoro::Task<QList<Chain>> ChainDao::getChainList()
{
    co_return co_await attachedDatabase.run<QList<Chain>>([](Connection& c) { return select<Chain>(c, kNotRemoved); });
}

QCoro::Task<QList<Chain>> ChainDao::getActiveChains()
{
    co_return co_await attachedDatabase.run<QList<Chain>>(
        [](Connection& c) { return select<Chain>(c, QStringLiteral("WHERE status = 1")); });
}

QCoro::Task<std::optional<Chain>> ChainDao::getChainByCId(qint64 cId)
{
    co_return co_await attachedDatabase.run<std::optional<Chain>>(
        [cId](Connection& c) { return singleOrNone<Chain>(c, QStringLiteral("WHERE c_id = ?"), { qlonglong(cId) }); });
}

std::optional<Chain> ChainDao::searchChainsByChainIdOn(Connection& c, qint64 chainId, const QString& networkId)
{
    return firstOrNone<Chain>(c, QStringLiteral("WHERE chain_id = ? AND network_id = ? ORDER BY c_id ASC"),
        { qlonglong(chainId), networkId });
}

QCoro::Task<std::optional<Chain>> ChainDao::searchChainsByChainId(qint64 chainId, QString networkId)
{
    co_return co_await attachedDatabase.run<std::optional<Chain>>(
        [chainId, networkId](Connection& c) { return searchChainsByChainIdOn(c, chainId, networkId); });
}

QCoro::Task<std::optional<Chain>> ChainDao::getChainByChainNetworkId(qint64 chainId)
{
    co_return co_await attachedDatabase.run<std::optional<Chain>>([chainId](Connection& c) {
        return firstOrNone<Chain>(
            c, kNotRemoved + QStringLiteral(" AND chain_id = ? ORDER BY c_id ASC"), { qlonglong(chainId) });
    });
}

QCoro::Task<std::optional<Chain>> ChainDao::getChainByChainName(QString name)
{
    co_return co_await attachedDatabase.run<std::optional<Chain>>([name](Connection& c) {
        return firstOrNone<Chain>(c, kNotRemoved + QStringLiteral(" AND chain_name = ? ORDER BY c_id ASC"), { name });
    });
}

QCoro::Task<std::optional<Chain>> ChainDao::getChainByURL(QString url)
{
    co_return co_await attachedDatabase.run<std::optional<Chain>>([url](Connection& c) {
        return firstOrNone<Chain>(c, kNotRemoved + QStringLiteral(" AND rpc_url = ? ORDER BY c_id ASC"), { url });
    });
}

QCoro::Task<void> ChainDao::insertChain(StaticTableChain chain)
{
    co_await attachedDatabase.run<void>([chain](Connection& c) {
        require(chain, { { "chainID", &StaticTableChain::chainID }, { "networkId", &StaticTableChain::networkId } });
        const qint64 chainId = safeParseInt(*chain.chainID);
        const auto found = searchChainsByChainIdOn(c, chainId, *chain.networkId);
        Log::info(QStringLiteral("插入链 %1 %2 %3")
                .arg(chain.name.value_or(QStringLiteral("null")), *chain.chainID,
                    found ? found->toString() : QStringLiteral("null")));
        if (found) {
            updateFromStatic(c, found->cId(), chain);
            return;
        }
        ChainsCompanion values = catalogueValues(chain);
        values.setDecimals(18)
            .setNetworkId(*chain.networkId)
            .setStatus(1)
            .setPath(chain.bip44Path.value_or(QLatin1String(kDefaultPath)));
        insert(c, values);
    });
}

QCoro::Task<void> ChainDao::updateChainFromStatic(qint64 cId, StaticTableChain chain)
{
    co_await attachedDatabase.run<void>([cId, chain](Connection& c) { updateFromStatic(c, cId, chain); });
}

QCoro::Task<bool> ChainDao::addChainList(QList<ChainsCompanion> chains)
{
    if (chains.isEmpty())
        co_return true;
    const int chainIdColumn = Chain::meta().indexOfField("chainId");
    const int networkIdColumn = Chain::meta().indexOfField("networkId");
    co_return co_await attachedDatabase.run<bool>([chains, chainIdColumn, networkIdColumn](Connection& c) {
        try {
            for (const ChainsCompanion& values : chains) {
                if (!values.isPresent(chainIdColumn) || !values.isPresent(networkIdColumn))
                    throw DbError(DbError::Kind::Verification, QStringLiteral("chainId and networkId are required"));
                const auto found = searchChainsByChainIdOn(
                    c, values.value(chainIdColumn).toLongLong(), values.value(networkIdColumn).toString());
                if (found)
                    update(c, values, QStringLiteral("WHERE c_id = ?"), { qlonglong(found->cId()) });
                else
                    insert(c, values);
            }
        } catch (const DbError& e) {
            Log::error(QStringLiteral("添加链列表失败: ") + e.message());
            return false;
        }
        return true;
    });
}

QCoro::Task<qint64> ChainDao::addChain(
    QString chainName, QString rpcUrl, QString blockExplorerUrl, QString networkId, QString symbol)
{
    co_return co_await attachedDatabase.run<qint64>([=](Connection& c) -> qint64 {
        ChainsCompanion values;
        values.setChainName(chainName)
            .setRpcUrl(rpcUrl)
            .setBlockExplorerUrl(blockExplorerUrl)
            .setSymbol(symbol)
            .setDecimals(18)
            .setIconUrl(QString())
            .setPath(QLatin1String(kDefaultPath))
            .setChainType(QStringLiteral("evm"))
            .setStatus(1)
            .setCustomerType(2)
            .setTokenIcon(QString());
        const auto found = searchChainsByChainIdOn(c, 60, networkId);
        if (found) {
            update(c, values, QStringLiteral("WHERE c_id = ?"), { qlonglong(found->cId()) });
            return found->cId();
        }
        values.setChainId(60).setNetworkId(networkId);
        return insert(c, values);
    });
}

QCoro::Task<bool> ChainDao::updateChain(qint64 cId, ChainsCompanion companion)
{
    co_return co_await attachedDatabase.run<bool>([cId, companion](Connection& c) {
        return update(c, companion, QStringLiteral("WHERE c_id = ?"), { qlonglong(cId) }) > 0;
    });
}

QCoro::Task<bool> ChainDao::deleteChain(qint64 cId)
{
    co_return co_await attachedDatabase.run<bool>([cId](Connection& c) {
        return c.execute(QStringLiteral("UPDATE chains SET status = -1 WHERE c_id = ?"), { qlonglong(cId) }) > 0;
    });
}
