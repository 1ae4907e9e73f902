#include "wallet/service/ChainService.h"

#include "base/Common.h"
#include "os/JsonRead.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/api/ServiceAPi.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/service/WhenAll.h"
#include "wallet/utils/AmountFormatter.h"
#include "wallet/utils/SpUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

using BigInt = ChainService::BigInt;

constexpr qint64 kEvm = 60;
constexpr qint64 kTron = 195;
constexpr qint64 kSolana = 501;
constexpr qint64 kSui = 784;

QString text(const std::optional<QString>& value, const QString& fallback = {})
{
    return value ? *value : fallback;
}

BigInt bigOrZero(const QString& value)
{
    return kit::Common::safeParesBigInt(value);
}

// The text form of a JSON value as the row keeps it ("null" when absent).
QString jsonText(const QJsonValue& value, const QString& absent)
{
    if (value.isUndefined())
        return absent;
    if (value.isString())
        return value.toString();
    if (value.isNull())
        return QStringLiteral("null");
    if (value.isDouble()) {
        const std::optional<qint64> whole = JsonRead::int64(value, JsonRead::WholePart);
        if (whole && double(*whole) == value.toDouble())
            return QString::number(*whole);
        return QString::number(value.toDouble());
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

qint64 requireInteger(const QJsonObject& object, const char* key, bool required)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
        if (required)
            throw WalletCoreError(QStringLiteral("chain entry without \"%1\"").arg(QLatin1String(key)));
        return 0;
    }
    const std::optional<qint64> whole = JsonRead::int64(value, JsonRead::WholePart);
    if (!whole || double(*whole) != value.toDouble())
        throw WalletCoreError(QStringLiteral("chain entry \"%1\" is not an integer").arg(QLatin1String(key)));
    return *whole;
}

ChainsCompanion rowFromConfig(const QJsonObject& o)
{
    ChainsCompanion row;
    row.setChainName(jsonText(o.value(QLatin1String("name")), QStringLiteral("null")))
        .setRpcUrl(jsonText(o.value(QLatin1String("rpcURL")), QStringLiteral("null")))
        .setChainId(requireInteger(o, "chainId", false))
        .setSymbol(jsonText(o.value(QLatin1String("symbol")), QStringLiteral("null")))
        .setBlockExplorerUrl(jsonText(o.value(QLatin1String("scanURL")), QString()))
        .setIconUrl(jsonText(o.value(QLatin1String("icon")), QString()))
        .setPath(jsonText(o.value(QLatin1String("bip44Path")), QString::fromLatin1(ChainDao::kDefaultPath)))
        .setChainType(jsonText(o.value(QLatin1String("network")), QStringLiteral("evm")))
        .setDecimals(requireInteger(o, "decimals", true))
        .setTokenIcon(jsonText(o.value(QLatin1String("iconURL")), QString()))
        .setNetworkId(jsonText(o.value(QLatin1String("networkId")), QString()));
    return row;
}

QString lpSymbol(const ContractInfo& contract)
{
    return contract.name.contains(QLatin1String(" LP")) ? contract.symbol + QStringLiteral(" LP") : contract.symbol;
}

} // namespace

ChainService::ChainService(Ports ports)
    : ports_(std::move(ports))
    , refreshData_(ports_.daoManager)
    , catalogData_(ports_.daoManager)
    , configLoader_(ports_.loadAsset, ports_.isDebug)
    , signerFactory_(ports_.rpcService, ports_.api ? ports_.api->baseUrl() : QString())
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        engine_ = engine->weak_from_this();
}

QString ChainService::configAssetPath(bool isDebug)
{
    return AssetChainConfigLoader::configAssetPath(isDebug);
}

void ChainService::toast(const QString& text) const
{
    if (ports_.toast)
        ports_.toast(text);
}

QCoro::Task<QList<Chain>> ChainService::seedFromAsset()
{
    QList<ChainsCompanion> rows;
    try {
        QString json;
        if (!configLoader_.load(json))
            throw WalletCoreError(QStringLiteral("no asset loader"));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            throw WalletCoreError(QStringLiteral("the chain configuration is not a JSON list"));
        for (const QJsonValue& entry : doc.array()) {
            if (!entry.isObject())
                throw WalletCoreError(QStringLiteral("a chain entry is not an object"));
            rows << rowFromConfig(entry.toObject());
        }
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Failed to load chain.json from both paths: ") + QString::fromUtf8(e.what()));
        throw WalletCoreError(QStringLiteral("Unable to load chain configuration"));
    }
    const ServiceLife::Watch alive = life_.watch();
    co_await catalogData_.addChainList(rows);
    alive.check();
    co_return co_await catalogData_.getChainList();
}

QCoro::Task<void> ChainService::init()
{
    const ServiceLife::Watch alive = life_.watch();
    QList<Chain> rows = co_await catalogData_.getChainList();
    alive.check();
    if (rows.isEmpty()) {
        rows = co_await seedFromAsset();
        alive.check();
    }
    for (const Chain& row : rows)
        putChain(row);
}

void ChainService::putChain(const Chain& row)
{
    std::shared_ptr<ChainBean> bean = ChainBean::fromTable(row);
    auto it = std::find_if(chains_.begin(), chains_.end(), [&](const auto& e) { return e.first == row.cId(); });
    if (it != chains_.end())
        it->second = std::move(bean);
    else
        chains_.emplace_back(row.cId(), std::move(bean));
    sorted_.reset();
}

QCoro::Task<void> ChainService::addChainBean(Chain row)
{
    putChain(row);
    co_return;
}

QCoro::Task<void> ChainService::updateChain(Chain row)
{
    chains_.erase(std::remove_if(chains_.begin(), chains_.end(), [&](const auto& e) { return e.first == row.cId(); }),
        chains_.end());
    putChain(row);
    co_return;
}

QCoro::Task<void> ChainService::deleteChain(std::shared_ptr<ChainBean> chain)
{
    const qint64 cId = chain->cId;
    const ServiceLife::Watch alive = life_.watch();
    co_await catalogData_.deleteChain(cId);
    alive.check();
    co_await catalogData_.deleteTokenByCid(cId);
    alive.check();
    co_await catalogData_.deleteAllByChain(cId);
    alive.check();
    chains_.erase(
        std::remove_if(chains_.begin(), chains_.end(), [&](const auto& e) { return e.first == cId; }), chains_.end());
    sorted_.reset();
}

const QList<std::shared_ptr<ChainBean>>& ChainService::ChainList()
{
    if (!sorted_) {
        QList<std::shared_ptr<ChainBean>> list = chains();
        std::stable_sort(
            list.begin(), list.end(), [](const auto& a, const auto& b) { return a->orderBy < b->orderBy; });
        sorted_ = std::move(list);
    }
    return *sorted_;
}

QList<std::shared_ptr<ChainBean>> ChainService::chains() const
{
    QList<std::shared_ptr<ChainBean>> list;
    for (const auto& entry : chains_)
        list << entry.second;
    return list;
}

std::shared_ptr<ChainBean> ChainService::chainOf(qint64 cId) const
{
    for (const auto& entry : chains_)
        if (entry.first == cId)
            return entry.second;
    return nullptr;
}

QHash<qint64, int> ChainService::chainFamilies() const
{
    QHash<qint64, int> out;
    for (const auto& entry : chains_)
        out.insert(entry.first, int(entry.second->chainId));
    return out;
}

QCoro::Task<std::shared_ptr<ChainBean>> ChainService::DefaultChain()
{
    const auto engine = engine_.lock();
    const ServiceLife::Watch alive = life_.watch();
    const std::optional<QString> stored
        = co_await getStringFromLocalStorage(QStringLiteral("defaultChain"), engine.get());
    alive.check();
    if (stored && !stored->isEmpty()) {
        const qint64 family = kit::Common::safeParesInt(*stored);
        for (const auto& entry : chains_)
            if (entry.second->chainId == family)
                co_return entry.second;
    }
    co_return ChainBean::all();
}

QCoro::Task<void> ChainService::initSpaceToken(QList<TokenBean> tokens)
{
    Log::info(QStringLiteral("初始化空间代币 ") + QString::number(tokens.size()));
    for (const TokenBean& token : tokens) {
        QList<TokenBean>& list = tokenCatalog_[token.cId];
        auto it
            = std::find_if(list.begin(), list.end(), [&](const TokenBean& t) { return t.tokenId == token.tokenId; });
        if (it != list.end())
            *it = token;
        else
            list << token;
    }
    Log::info(QStringLiteral("结束空间代币 ") + QString::number(tokenCatalog_.size()));
    co_return;
}

QList<TokenBean> ChainService::spaceTokens(qint64 cId) const
{
    return tokenCatalog_.value(cId);
}

AssetBean ChainService::nativeLine(const ChainBean& chain, qint64 aaId, const BigInt& balance, qint64 orderBy) const
{
    AssetBean line;
    line.cId = chain.cId;
    line.aaId = aaId;
    line.tokenId = -1;
    line.logo = chain.chainIcon;
    line.name = chain.chainName;
    line.symbol = chain.symbol;
    line.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(balance, chain.decimals));
    line.status = 1;
    line.orderBy = orderBy;
    return line;
}

QCoro::Task<QList<qint64>> ChainService::refreshChainBalanceByAddress(AccountAddressData row)
{
    const qint64 aaId = row.aaId();
    const qint64 cId = row.cId();
    const QString address = row.address();
    const std::shared_ptr<ChainBean> chain = chainOf(cId);
    if (!chain) {
        Log::warn(QStringLiteral("chain not found for cId: ") + QString::number(cId));
        co_return QList<qint64>();
    }
    DaoChainRefreshDataSource& daos = refreshData_;
    const ServiceLife::Watch alive = life_.watch();
    const QList<Balance> balances = co_await daos.getBalanceListByCId(aaId, cId);
    alive.check();
    QHash<qint64, BigInt> stored;
    QHash<qint64, int> statuses;
    QList<qint64> tokenIds;
    for (const Balance& b : balances) {
        if (b.tokenId() == -1)
            continue;
        stored.insert(b.tokenId(), bigOrZero(b.balance()));
        statuses.insert(b.tokenId(), int(b.status()));
        tokenIds << b.tokenId();
    }
    QList<TokenBean> tracked;
    const QList<Token> tokenRows = co_await daos.getTokenListById(tokenIds);
    alive.check();
    for (const Token& t : tokenRows)
        tracked << TokenBean::fromTable(t, chain->iconUrl(t.contractAddress()), t.orderBy());
    for (const TokenBean& t : tokenCatalog_.value(cId))
        if (!tracked.contains(t))
            tracked << t;

    QList<AssetBean> lines;
    QList<qint64> unread;
    if (chain->chainId == kEvm || chain->chainId == kTron) {
        const RefreshedLines refreshed = co_await refreshEVMChain(aaId, cId, address);
        alive.check();
        unread = refreshed.unread;
        for (const AssetBean& line : refreshed.lines) {
            if (line.contractAddress.isEmpty()
                || std::any_of(tracked.cbegin(), tracked.cend(),
                    [&](const TokenBean& t) { return t.address == line.contractAddress; }))
                lines << line;
        }
        // A line whose node read failed is not among them: the stored balance stays.
    } else {
        RpcService& rpc = ports_.rpcService;
        const auto tokenLine
            = [&](const TokenBean& t, const BigInt& amount, const QString& name, const QString& symbol) {
                  AssetBean line;
                  line.cId = cId;
                  line.aaId = aaId;
                  line.tokenId = t.tokenId;
                  line.name = name;
                  line.symbol = symbol;
                  line.amount = std::make_shared<AmountFormatter>(AmountFormatter::of(amount, t.decimals));
                  line.logo = t.coinUrl.isEmpty() ? chain->iconUrl(t.address) : t.coinUrl;
                  line.status = statuses.value(t.tokenId, 1);
                  line.orderBy = t.orderBy;
                  line.coinId = t.coinId;
                  line.contractAddress = t.address;
                  return line;
              };
        const std::optional<BigInt> native = co_await rpc.tryGetBalance(cId, address);
        alive.check();
        if (!native)
            throw WalletCoreError(QStringLiteral("the native balance of chain %1 could not be read").arg(cId));
        lines << nativeLine(*chain, aaId, *native, chain->orderBy);
        if (chain->chainId == kSolana || chain->chainId == kSui) {
            QStringList contracts;
            for (const TokenBean& t : tracked)
                contracts << t.address;
            const std::optional<QList<AssetBean>> answers
                = co_await rpc.tryGetTrackedTokenBalances(cId, address, aaId, contracts);
            alive.check();
            QHash<QString, AssetBean> byContract;
            for (const AssetBean& a : answers.value_or(QList<AssetBean>()))
                if (!a.contractAddress.isEmpty())
                    byContract.insert(a.contractAddress.toLower(), a);
            for (const TokenBean& t : tracked) {
                // The node gave no token balances: what is stored stays, not read.
                if (!answers) {
                    unread << t.tokenId;
                    continue;
                }
                const auto it = byContract.constFind(t.address.toLower());
                if (it != byContract.cend())
                    lines << tokenLine(t, it->amount->value, it->name, it->symbol);
                else
                    lines << tokenLine(t, stored.value(t.tokenId, 0), t.name, t.symbol);
            }
        } else {
            for (const TokenBean& t : tracked) {
                try {
                    const BigInt amount = co_await rpc.getTokenBalance(cId, address, t.address);
                    lines << tokenLine(t, amount, t.name, t.symbol);
                } catch (const std::exception& e) {
                    Log::error(QStringLiteral("refreshChainBalanceByAddress token refresh failed: ")
                        + QString::fromUtf8(e.what()));
                    unread << t.tokenId;
                }
                alive.check();
            }
        }
    }
    const bool keepStatus = !(chain->chainId == kEvm || chain->chainId == kTron);
    std::vector<QCoro::Task<qint64>> writes;
    for (const AssetBean& line : lines) {
        writes.push_back(daos.insertOrUpdateBalance(
            aaId, QString::fromStdString(line.amount->value.str()), cId, keepStatus ? line.status : 1, line.tokenId));
    }
    co_await walletasync::whenAll(std::move(writes));
    co_return unread;
}

QCoro::Task<ChainService::RefreshedLines> ChainService::refreshEVMChain(qint64 aaId, qint64 cId, QString address)
{
    const std::shared_ptr<ChainBean> chain = chainOf(cId);
    if (!chain)
        throw WalletCoreError(QStringLiteral("Chain %1 not found").arg(cId));
    DaoChainRefreshDataSource& daos = refreshData_;
    RpcService& rpc = ports_.rpcService;
    const ServiceLife::Watch alive = life_.watch();
    const qint64 currentBlock = co_await rpc.getBlockNumber(cId);
    alive.check();
    const qint64 lastBlock = co_await historyStart(aaId, cId, address, currentBlock);
    alive.check();
    Pair<QList<TranBean>, QList<ContractInfo>> history
        = co_await getEVMTranList(chain->networkId, address, lastBlock + 1, currentBlock, int(chain->chainId));
    alive.check();

    QList<ContractInfo> contracts;
    const auto addContract = [&contracts](const ContractInfo& info) {
        if (!contracts.contains(info))
            contracts << info;
    };
    QList<qint64> activeIds;
    const QList<Balance> active = co_await daos.getActivityBalanceList(aaId);
    alive.check();
    for (const Balance& b : active)
        activeIds << b.tokenId();
    const QList<Token> activeTokens = co_await daos.getTokenListById(activeIds);
    alive.check();
    for (const Token& t : activeTokens)
        if (t.cId() == cId)
            addContract(ContractInfo::fromTokenDb(t));
    for (const ContractInfo& info : history.second)
        addContract(info);
    for (const TokenBean& t : tokenCatalog_.value(cId))
        addContract(ContractInfo::fromTokenBean(t));

    // Decimals no token has (from the scan's history, or stored before they
    // were checked) make no amount: such a token is left out of the refresh.
    contracts.removeIf([](const ContractInfo& info) {
        if (AmountFormatter::decimalsOf(info.precision))
            return false;
        Log::warn(QStringLiteral("refreshEVMChain: token %1 left out, its decimals \"%2\" are no token's")
                .arg(info.address, info.precision));
        return true;
    });
    for (ContractInfo& info : contracts) {
        if (info.tokenId)
            continue;
        info.tokenId
            = co_await addToken(cId, info.address, info.precision, 1, lpSymbol(info), std::nullopt, info.name, false);
        alive.check();
    }

    QList<AssetBean> lines;
    QList<qint64> unread;
    const std::optional<BigInt> native = co_await rpc.tryGetBalance(cId, address);
    alive.check();
    if (native)
        lines << nativeLine(*chain, aaId, *native, 0);
    else
        unread << -1;
    std::vector<QCoro::Task<BigInt>> reads;
    for (const ContractInfo& info : contracts)
        reads.push_back(rpc.getTokenBalance(cId, address, info.address));
    QList<std::optional<BigInt>> amounts;
    for (auto& read : reads) {
        try {
            amounts << co_await std::move(read);
        } catch (const std::exception& e) {
            // A node error leaves the token's stored balance as it is.
            Log::error(QStringLiteral("refreshEVMChain token balance failed: ") + QString::fromUtf8(e.what()));
            amounts << std::nullopt;
        }
        alive.check();
    }
    for (qsizetype i = 0; i < contracts.size(); ++i) {
        if (!amounts[i]) {
            unread << *contracts[i].tokenId;
            continue;
        }
        const ContractInfo& info = contracts[i];
        const Token row = co_await daos.getToken(*info.tokenId);
        alive.check();
        AssetBean line;
        line.cId = cId;
        line.aaId = aaId;
        line.tokenId = *info.tokenId;
        line.logo = row.logoUrl().isEmpty() ? chain->iconUrl(info.address) : row.logoUrl();
        line.name = info.name;
        line.symbol = lpSymbol(info);
        line.amount = std::make_shared<AmountFormatter>(
            AmountFormatter::of(*amounts[i], *AmountFormatter::decimalsOf(info.precision)));
        line.contractAddress = info.address;
        line.status = 1;
        line.orderBy = 1;
        lines << line;
    }

    // The list's fields tell a call apart only by its other side: a coin
    // entry sent to a token's contract (an approval) moved no coin, it
    // called the contract.
    QList<TranBean> beans = history.first;
    for (TranBean& bean : beans) {
        const bool toContract = std::any_of(contracts.cbegin(), contracts.cend(),
            [&](const ContractInfo& info) { return info.address.compare(bean.to, Qt::CaseInsensitive) == 0; });
        if (bean.contract == QLatin1String("coin") && bean.type == 0 && !bean.to.isEmpty() && toContract)
            bean.type = 1;
    }
    co_await storeHistory(aaId, cId, address, beans);
    co_return RefreshedLines { std::move(lines), std::move(unread) };
}

QCoro::Task<void> ChainService::storeHistory(qint64 aaId, qint64 cId, QString address, QList<TranBean> beans)
{
    for (TranBean& bean : beans) {
        bean.cId = cId;
        bean.aaId = aaId;
    }
    std::stable_sort(beans.begin(), beans.end(), [](const TranBean& a, const TranBean& b) {
        return kit::Common::safeParesInt(a.blockNum) > kit::Common::safeParesInt(b.blockNum);
    });
    if (!beans.isEmpty())
        co_await refreshData_.insertTransactionListBatch(beans, address);
}

QCoro::Task<qint64> ChainService::historyStart(qint64 aaId, qint64 cId, QString address, qint64 currentBlock)
{
    DaoChainRefreshDataSource& daos = refreshData_;
    const ServiceLife::Watch alive = life_.watch();
    const std::optional<Transaction> last = co_await daos.getLastTransactionsHistory(aaId, cId);
    alive.check();
    qint64 lastBlock = last ? kit::Common::safeParesInt(last->blockNum()) : 0;
    // A stored block above the chain's height is of a chain that began anew:
    // from it on, nothing the new chain holds would ever be asked for.
    if (lastBlock < 1 || lastBlock > currentBlock) {
        // No confirmed transaction yet, or one without a block number, is the
        // usual state of a new address, met at every refresh: only a stored
        // block number that does not read is a fault.
        const QString raw = last ? last->blockNum() : QString();
        const bool noNumber = raw.isEmpty() || raw == QLatin1String("null");
        // Where this address's history begins on this device: the height of
        // its first refresh here, kept, so that what is mined between two
        // refreshes is asked for at the next one (from the height of each
        // refresh on, nothing would ever be listed before a confirmed
        // transaction is stored). None earlier is fetched.
        const auto engine = engine_.lock();
        const QString key = QStringLiteral("evm_history_start_%1_%2").arg(cId).arg(address.toLower());
        const std::optional<QString> kept = co_await getStringFromLocalStorage(key, engine.get());
        alive.check();
        bool known = false;
        const qint64 start = kept ? kept->toLongLong(&known) : 0;
        if (known && start >= 0 && start <= currentBlock) {
            lastBlock = start;
        } else {
            // None kept yet, or above the chain's height (a chain begun anew).
            Log::write(noNumber ? Log::Level::Debug : Log::Level::Warning,
                QStringLiteral("refreshEVMChain: blockNum parse failed or <= 0 (raw=\"")
                    + (last ? last->blockNum() : QStringLiteral("null")) + QStringLiteral("\"), using currentBlock=")
                    + QString::number(currentBlock) + QStringLiteral(" as fromBlock."));
            lastBlock = currentBlock;
            co_await putStringToLocalStorage(key, QString::number(currentBlock), engine.get());
            alive.check();
        }
    }
    co_return lastBlock;
}

QCoro::Task<Pair<QList<TranBean>, QList<ContractInfo>>> ChainService::getEVMTranList(
    qint64 networkId, QString address, qint64 fromBlock, qint64 currentBlock, int chainFamily)
{
    Pair<QList<TranBean>, QList<ContractInfo>> out;
    try {
        if (!ports_.api)
            co_return out;
        const QList<SymbolTranResult> entries
            = co_await ports_.api->getTxList(networkId, address, fromBlock, chainFamily);
        for (const SymbolTranResult& entry : entries) {
            out.first << _expandTxScanRows(entry, address, currentBlock);
            const QString contract = text(entry.contractAddress);
            if (contract.isEmpty())
                continue;
            ContractInfo info;
            info.address = contract;
            info.precision = text(entry.tokenDecimal, QStringLiteral("18"));
            info.name = text(entry.tokenName);
            info.symbol = text(entry.tokenSymbol);
            if (!out.second.contains(info))
                out.second << info;
        }
    } catch (const std::exception& e) {
        Log::debug(QStringLiteral("getEVMTranList error ") + QString::fromUtf8(e.what()));
        out = {};
    }
    co_return out;
}

QList<TranBean> ChainService::_expandTxScanRows(
    const SymbolTranResult& entry, const QString& address, qint64 currentBlock)
{
    const QString contract = text(entry.contractAddress);
    const int status = TransactionStatus::resolveSyncedStatus(
        currentBlock, text(entry.isError) == QLatin1String("1"), kit::Common::safeParesInt(text(entry.blockNumber)));
    if (contract.isEmpty()) {
        // A recent block is still confirming, for coin transfers as for tokens.
        TranBean bean = TranBean::fromTxScan(entry, address);
        bean.status = status;
        return { bean };
    }
    TranBean common;
    common.block = text(entry.blockHash);
    common.blockNum = text(entry.blockNumber);
    common.fee = text(entry.gasUsed, QStringLiteral("0"));
    common.from = text(entry.from);
    common.gasPrice = text(entry.gasPrice, QStringLiteral("0"));
    common.gasSymbol.clear();
    common.blockscan.clear();
    common.status = status;
    bool ok = false;
    const qint64 time = text(entry.timeStamp, QStringLiteral("0")).toLongLong(&ok);
    common.time = ok ? time : 0;
    common.txId = text(entry.hash);
    common.direction = address.toLower() == text(entry.to).toLower();
    common.transactionsId.reset();

    TranBean token = common;
    token.amount = bigOrZero(text(entry.value));
    token.contract = contract;
    // Decimals no token has read as 0, as any text that is no whole number.
    token.decimals = entry.tokenDecimal ? AmountFormatter::decimalsOf(entry.tokenDecimal->trimmed()).value_or(0) : 18;
    token.to = text(entry.to);
    token.type = 0;
    if (common.direction)
        return { token };
    TranBean fee = common;
    fee.amount = bigOrZero(common.fee) * bigOrZero(common.gasPrice);
    fee.contract = QStringLiteral("coin");
    fee.decimals = 0;
    fee.to = contract;
    fee.type = 1;
    return { fee, token };
}

QCoro::Task<qint64> ChainService::addToken(qint64 cId, QString contractAddress, QString decimals, qint64 orderBy,
    QString symbol, std::optional<qint64> aaId, std::optional<QString> name, bool needWarning)
{
    DaoChainRefreshDataSource& daos = refreshData_;
    const ServiceLife::Watch alive = life_.watch();
    const std::optional<Token> found = co_await daos.getTokenByContractAddressAndChain(cId, contractAddress);
    alive.check();
    if (!found) {
        const std::optional<int> places = AmountFormatter::decimalsOf(decimals.trimmed());
        if (!places)
            throw WalletCoreError(QStringLiteral("a token's decimals are a whole number from 0 to 255, not \"%1\"")
                    .arg(decimals.left(40)));
        const qint64 id
            = co_await daos.insertToken(cId, contractAddress, *places, int(orderBy), symbol, name ? *name : symbol);
        alive.check();
        if (aaId)
            co_await daos.insertOrUpdateBalance(*aaId, QStringLiteral("0"), cId, 1, id);
        co_return id;
    }
    if (aaId) {
        const QList<Balance> rows = co_await daos.getBalanceListByCId(*aaId, cId);
        alive.check();
        const auto it = std::find_if(
            rows.cbegin(), rows.cend(), [&](const Balance& b) { return b.tokenId() == found->tokenId(); });
        if (it == rows.cend()) {
            co_await daos.insertOrUpdateBalance(*aaId, QStringLiteral("0"), cId, 1, found->tokenId());
        } else {
            co_await daos.updateBalanceStatus(it->balanceId(), 1);
            alive.check();
            if (needWarning)
                // text-check: allow (the wallet catalogue's source key)
                toast(QStringLiteral("当前代币已添加"));
        }
    }
    co_return found->tokenId();
}

SignContext ChainService::_buildSignContext(PrivateKey privateKey, qint64 cId)
{
    return SignContext { std::move(privateKey), cId, QStringLiteral("eoa") };
}

WalletSigner& ChainService::_resolveSigner(const SignContext& context)
{
    return signerFactory_.forContext(context);
}

// The signer's tasks take what they need by value and the signer lives with
// this service, so the sign calls hand their tasks on without awaiting them.
template <typename Payload>
QCoro::Task<QString> ChainService::sign(SignCall<Payload> call, qint64 cId, PrivateKey privateKey, Payload payload)
{
    SignContext context = _buildSignContext(std::move(privateKey), cId);
    return (_resolveSigner(context).*call)(cId, std::move(context), std::move(payload));
}

QCoro::Task<QString> ChainService::signMessage(qint64 cId, QString message, PrivateKey privateKey)
{
    return sign(&WalletSigner::signMessage, cId, std::move(privateKey), std::move(message));
}

QCoro::Task<QString> ChainService::signPersonMessage(qint64 cId, QString message, PrivateKey privateKey)
{
    return sign(&WalletSigner::signPersonalMessage, cId, std::move(privateKey), std::move(message));
}

QCoro::Task<QString> ChainService::signRawTransaction(qint64 cId, QVariantMap transaction, PrivateKey privateKey)
{
    return sign(&WalletSigner::signRawTransaction, cId, std::move(privateKey), std::move(transaction));
}

QCoro::Task<QString> ChainService::sendSignTransaction(qint64 cId, PrivateKey privateKey, QVariantMap transaction)
{
    return sign(&WalletSigner::signTransaction, cId, std::move(privateKey), std::move(transaction));
}

QCoro::Task<void> ChainServiceAddressBalanceRefresher::refresh(AccountAddressData row)
{
    co_await chainService_.refreshChainBalanceByAddress(std::move(row));
}
