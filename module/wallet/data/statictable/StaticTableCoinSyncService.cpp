#include "wallet/data/statictable/StaticTableCoinSyncService.h"

#include "api/HostCall.h"
#include "base/Common.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "wallet/core/AddressFormatter.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/utils/AmountFormatter.h"

#include <vector>

namespace {

template <class T> std::optional<T> lookup(const QList<QPair<QString, T>>& table, const std::optional<QString>& key)
{
    if (!key)
        return std::nullopt;
    for (const auto& [k, v] : table)
        if (k == *key)
            return v;
    return std::nullopt;
}

QString required(const std::optional<QString>& value, const char* field)
{
    if (!value)
        throw WalletCoreError(QStringLiteral("association without %1").arg(QLatin1String(field)));
    return *value;
}

} // namespace

StaticTableCoinSyncService::StaticTableCoinSyncService(DaoManager& daoManager, StaticTableTokenCatalog& catalog,
    StaticTableTokenInfoResolver& resolver, StaticTableTrashFlagStore& trashFlag)
    : daoManager_(daoManager)
    , catalog_(catalog)
    , resolver_(resolver)
    , trashFlag_(trashFlag)
    , merge_(daoManager, [&catalog] { return catalog.chainFamilies(); })
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        engine_ = engine->weak_from_this();
}

std::optional<QString> StaticTableCoinSyncService::_resolveFallbackSymbol(
    const StaticTableAssociation& association, const std::optional<StaticTableCoin>& coin)
{
    const std::optional<QString> candidates[] = { association.coinName, coin ? coin->tag : std::nullopt,
        coin ? coin->logicName : std::nullopt, coin ? coin->name : std::nullopt, coin ? coin->display : std::nullopt };
    for (const auto& c : candidates)
        if (c && !c->trimmed().isEmpty())
            return c->trimmed();
    return std::nullopt;
}

bool StaticTableCoinSyncService::isRateLimited(const QString& error)
{
    const QString e = error.toLower();
    return e.contains(QLatin1String("429")) || (e.contains(QLatin1String("rate")) && e.contains(QLatin1String("limit")))
        || e.contains(QLatin1String("too many requests"));
}

QCoro::Task<ContractInfo> StaticTableCoinSyncService::_getTokenInfoWithRetry(
    qint64 cId, QString contract, QString fallbackName, QString fallbackSymbol)
{
    const QHash<qint64, int> families = catalog_.chainFamilies();
    const QVariant family = families.contains(cId) ? QVariant(families.value(cId)) : QVariant();
    const QString wanted = StaticTableTokenMergeService::normalizeContractForKey(family, contract);
    const ServiceLife::Watch alive = life_.watch();
    const QList<Token> rows = co_await daoManager_.tokenDao().getTokenListByCId(cId);
    std::optional<Token> cached;
    for (const Token& row : rows)
        if (row.status() != -1
            && StaticTableTokenMergeService::normalizeContractForKey(family, row.contractAddress()) == wanted
            && (!cached || row.tokenId() > cached->tokenId()))
            cached = row;
    if (cached)
        co_return ContractInfo::fromTokenDb(*cached);

    for (int attempt = 1;; ++attempt) {
        alive.check();
        QString failure;
        try {
            co_return co_await resolver_.getTokenInfo(cId, contract, fallbackName, fallbackSymbol);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            if (attempt >= kTokenInfoAttempts || !isRateLimited(failure))
                throw;
        }
        alive.check();
        const qint64 backoff = attempt * kBackoffStepMs;
        Log::warn(QStringLiteral("getTokenInfo 限流重试 %1/%2 cId=%3 contract=%4 backoff=%5ms")
                .arg(attempt)
                .arg(kTokenInfoAttempts)
                .arg(cId)
                .arg(contract)
                .arg(backoff));
        const auto engine = engine_.lock();
        co_await shellapi::waitMs(backoff, engine.get());
    }
}

QCoro::Task<std::optional<TokenBean>> StaticTableCoinSyncService::_processAssociation(
    StaticTableAssociation association, Table<StaticTableChain> chains, Table<StaticTableCoin> coins)
{
    const std::optional<StaticTableChain> staticChain = lookup(chains, association.scnId);
    if (!staticChain || !staticChain->chainID || !staticChain->networkId)
        co_return std::nullopt;
    const qint64 family = ChainDao::safeParseInt(*staticChain->chainID);
    const ServiceLife::Watch alive = life_.watch();
    const std::optional<Chain> chain
        = co_await daoManager_.chainDao().searchChainsByChainId(family, *staticChain->networkId);
    if (!chain)
        co_return std::nullopt;
    alive.check();
    const std::optional<StaticTableCoin> coin = lookup(coins, association.coinId);
    try {
        const QString contractId = required(association.contractId, "contractId");
        const QString coinName = required(association.coinName, "coinName");
        const QString coinId = required(association.coinId, "coinId");
        const ContractInfo info = co_await _getTokenInfoWithRetry(
            chain->cId(), contractId, coinName, _resolveFallbackSymbol(association, coin).value_or(QString()));
        alive.check();
        // Decimals no token has are neither stored nor made amounts of.
        const std::optional<int> decimals = AmountFormatter::decimalsOf(info.precision);
        if (!decimals)
            throw WalletCoreError(QStringLiteral("token %1: its decimals \"%2\" are no token's")
                    .arg(contractId, info.precision.left(40)));
        const QString contract
            = *staticChain->chainID == QLatin1String("60") ? AddressFormatter::toEIP55(info.address) : info.address;
        const std::optional<Token> existing
            = co_await daoManager_.tokenDao().findTokenByContractAddressAndChainAnyStatus(chain->cId(), contract);
        alive.check();
        const qint64 tokenId = existing
            ? existing->tokenId()
            : co_await catalog_.addToken(chain->cId(), contract, *decimals, 500, info.symbol, coinName);
        alive.check();
        const QString logo = coin && coin->coinUrl ? *coin->coinUrl : QString();
        TokensCompanion values;
        values.setTokenName(coinName)
            .setOrderBy(association.orderBy ? kit::Common::safeParesInt(*association.orderBy) : 500)
            .setLogoUrl(logo)
            .setType(2)
            .setCoinId(kit::Common::safeParesInt(coinId))
            .setStatus(1);
        co_await daoManager_.tokenDao().updateToken(tokenId, values);
        alive.check();
        co_await daoManager_.balanceDao().insertNewBalance(tokenId, chain->cId());

        TokenBean bean;
        bean.name = coinName;
        bean.symbol = info.symbol;
        bean.address = contract;
        bean.coinUrl = logo.isEmpty() ? QString(chain->tokenIcon()).replace(QLatin1String("$address"), contract) : logo;
        bean.status = 1;
        bean.cId = chain->cId();
        bean.decimals = *decimals;
        bean.orderBy = chain->orderBy();
        bean.tokenId = tokenId;
        bean.coinId = kit::Common::safeParesInt(coinId);
        co_return bean;
    } catch (const std::exception& e) {
        alive.check(); // a sync whose service is gone ends, unlogged
        Log::error(
            QStringLiteral("初始化失败 ") + association.toString() + QLatin1Char(' ') + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

QCoro::Task<QList<TokenBean>> StaticTableCoinSyncService::syncCoins(
    Table<StaticTableAssociation> associations, Table<StaticTableChain> chains, Table<StaticTableCoin> coins)
{
    const ServiceLife::Watch alive = life_.watch();
    // The repairs mend what earlier versions left; one that fails is told and
    // the wallet opens on the rows as they are.
    try {
        co_await daoManager_.tokenDao().removeLowercaseContractAddress(catalog_.chainFamilies());
    } catch (const std::exception& e) {
        alive.check();
        Log::error(QStringLiteral("修正小写合约地址失败 ") + QString::fromUtf8(e.what()));
    }
    alive.check();
    try {
        co_await merge_.mergeDuplicateTokensByChainContract();
    } catch (const std::exception& e) {
        alive.check();
        Log::error(QStringLiteral("合并重复代币失败 ") + QString::fromUtf8(e.what()));
    }
    alive.check();

    QList<StaticTableAssociation> chosen;
    QSet<QString> seen;
    for (const auto& [key, association] : associations) {
        if (!association.contractId || association.contractId->isEmpty())
            continue;
        const QString dedup = StaticTableTokenMergeService::associationDedupKey(association, chains);
        if (seen.contains(dedup))
            continue;
        seen.insert(dedup);
        chosen << association;
    }

    QList<TokenBean> tokens;
    for (qsizetype start = 0; start < chosen.size(); start += kBatchSize) {
        alive.check();
        // Tasks start at once: the batch runs concurrently, and is collected in order.
        std::vector<QCoro::Task<std::optional<TokenBean>>> batch;
        for (qsizetype i = start; i < std::min(start + kBatchSize, chosen.size()); ++i)
            batch.push_back(_processAssociation(chosen.at(i), chains, coins));
        for (auto& task : batch)
            if (const std::optional<TokenBean> token = co_await std::move(task))
                tokens << *token;
    }

    alive.check();
    try {
        co_await merge_.mergeDuplicateTokensByChainContract();
    } catch (const std::exception& e) {
        alive.check();
        Log::error(QStringLiteral("合并重复代币失败 ") + QString::fromUtf8(e.what()));
    }
    alive.check();

    // Hiding runs only on a sync that published tokens: after a failed or empty
    // fetch it would hide every token balance of every wallet.
    if (!tokens.isEmpty() && !(co_await trashFlag_.isDone())) {
        alive.check();
        QList<qint64> kept;
        for (const TokenBean& token : tokens)
            kept << token.tokenId;
        co_await daoManager_.balanceDao().updateTrashCoinStatus(kept);
        alive.check();
        co_await trashFlag_.markDone();
    }
    alive.check();
    catalog_.initSpaceToken(tokens);
    co_return tokens;
}
