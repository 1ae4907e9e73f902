#include "TokenListHandler.h"

#include "os/Log.h"
#include "wallet/context/FeatureStore.h"
#include "wallet/core/AddressFormatter.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/sdk/EngineScope.h"

#include <QRegularExpression>

QCoro::Task<QList<TokenBalancePair>> DefaultTokenListRepository::loadTokenList(
    AccountBean account, std::shared_ptr<ChainBean> chain)
{
    const std::shared_ptr<DefaultTokenListRepository> keep = shared_from_this();
    QList<Balance> balances;
    if (chain->cId == -1) {
        balances = co_await dataSource_.getTokenBalanceListByAccountId(account.accountId);
    } else {
        std::shared_ptr<AddressBean> address;
        for (const auto& a : *account.addresses) {
            if (a->cId == chain->cId) {
                address = a;
                break;
            }
        }
        if (!address)
            throw WalletCoreError(QStringLiteral("The wallet has no address on chain %1").arg(chain->cId));
        balances = co_await dataSource_.getTokenBalanceList(address->aaId);
    }
    QList<qint64> ids;
    for (const Balance& b : balances)
        ids << b.tokenId();
    const QList<Token> tokens = co_await dataSource_.getTokenListById(ids);
    QList<TokenBalancePair> pairs;
    for (const Balance& b : balances) {
        auto token
            = std::find_if(tokens.begin(), tokens.end(), [&](const Token& t) { return t.tokenId() == b.tokenId(); });
        if (token == tokens.end())
            throw WalletCoreError(
                QStringLiteral("Token %1 of balance %2 is missing").arg(b.tokenId()).arg(b.balanceId()));
        pairs << TokenBalancePair { TokenBean::fromTable(*token,
                                        icons_.resolveIconUrl(token->cId(), token->contractAddress()),
                                        token->orderBy()),
            b };
    }
    co_return pairs;
}

QCoro::Task<void> DefaultTokenListRepository::updateTokenVisibility(qint64 balanceId, int status)
{
    co_await dataSource_.updateBalanceStatus(balanceId, status);
}

QCoro::Task<QList<Balance>> DaoTokenListDataSource::getTokenBalanceList(qint64 aaId)
{
    co_return co_await daoManager_.balanceDao().getTokenBalanceList(aaId);
}

QCoro::Task<QList<Balance>> DaoTokenListDataSource::getTokenBalanceListByAccountId(qint64 accountId)
{
    co_return co_await daoManager_.balanceDao().getTokenBalanceListByAccountId(accountId);
}

QCoro::Task<void> DaoTokenListDataSource::updateBalanceStatus(qint64 balanceId, int status)
{
    co_await daoManager_.balanceDao().updateBalanceStatus(balanceId, status);
}

QCoro::Task<QList<Token>> DaoTokenListDataSource::getTokenListById(QList<qint64> tokenIds)
{
    co_return co_await daoManager_.tokenDao().getTokenListById(tokenIds);
}

std::shared_ptr<ChainBean> DefaultTokenListRepository::requireChain(ChainService& chainService, qint64 cId)
{
    std::shared_ptr<ChainBean> chain = chainService.chainOf(cId);
    if (!chain)
        throw WalletCoreError(QStringLiteral("Chain %1 not supported").arg(cId));
    return chain;
}

QString ChainServiceTokenIconUrlResolver::resolveIconUrl(qint64 cId, const QString& contractAddress) const
{
    return DefaultTokenListRepository::requireChain(chainService_, cId)->iconUrl(contractAddress);
}

TokenListHandler::TokenListHandler(std::shared_ptr<TokenListStore> store, std::shared_ptr<ChainBean> chain,
    AccountBean account, std::shared_ptr<TokenListRepository> repository, ChainService& chainService,
    RpcService& rpcService, HandlerToast toast)
    : store_(std::move(store))
    , chain_(std::move(chain))
    , account_(std::move(account))
    , repository_(std::move(repository))
    , chainService_(chainService)
    , rpcService_(rpcService)
    , toast_(std::move(toast))
{
    if (veneer::EngineContext* engine = veneer::EngineContext::current())
        engine_ = engine->weak_from_this();
}

std::shared_ptr<TokenListStore> TokenListHandler::makeStore(brindle::RebuildScheduler* scheduler)
{
    return makeFeatureStore<TokenList, TokenListAction>(TokenListInit(), scheduler);
}

QCoro::Task<void> TokenListHandler::refreshToken()
{
    const std::shared_ptr<TokenListHandler> keep = shared_from_this();
    std::shared_ptr<TokenListStore> store = store_;
    QList<TokenBalancePair> list
        = co_await walletengine::within(engine_, [&] { return repository_->loadTokenList(account_, chain_); });
    loaded_ = list;
    store->dispatch(UpdateTokenList { std::move(list) });
}

QCoro::Task<void> TokenListHandler::filter(QString text)
{
    search_ = text;
    if (text.isEmpty()) {
        [[maybe_unused]] QCoro::Task<void> reload = refreshToken();
        co_return;
    }
    const QString needle = text.toLower();
    QList<TokenBalancePair> found;
    for (const TokenBalancePair& pair : loaded_) {
        if (pair.first.name.toLower().contains(needle) || pair.first.address.toLower().contains(needle))
            found << pair;
    }
    store_->dispatch(UpdateTokenList { found });
}

QCoro::Task<void> TokenListHandler::changeStatus(TokenBalancePair pair, int status)
{
    const std::shared_ptr<TokenListHandler> keep = shared_from_this();
    Log::debug(QStringLiteral("change token visibility to ") + QString::number(status));
    co_await walletengine::within(
        engine_, [&] { return repository_->updateTokenVisibility(pair.second.balanceId(), status); });
    co_await filter(search_);
}

QCoro::Task<ContractInfo> TokenListHandler::searchToken(QString contractAddress)
{
    co_return co_await walletengine::within(
        engine_, [&] { return rpcService_.getTokenInfo(chain_->cId, contractAddress); });
}

QCoro::Task<AssetBean> TokenListHandler::getAssetBean(TokenBean token, qint64 aaId)
{
    const std::shared_ptr<TokenListHandler> keep = shared_from_this();
    // The owner's balance of the token in the token's decimals (not the
    // contract's own coin balance).
    QString owner;
    for (const auto& a : *account_.addresses) {
        if (a->aaId == aaId)
            owner = a->address;
    }
    AmountFormatter::BigInt value = 0;
    try {
        value = co_await walletengine::within(
            engine_, [&] { return rpcService_.getTokenBalance(token.cId, owner, token.address); });
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("getAssetBean balance failed: ") + QString::fromUtf8(e.what()));
    }
    AssetBean asset;
    // The token's own chain: under the all-chains filter the page's chain is none.
    asset.cId = token.cId;
    asset.aaId = aaId;
    asset.tokenId = token.tokenId;
    asset.logo = token.coinUrl;
    asset.name = token.name;
    asset.symbol = token.name;
    asset.amount = std::make_shared<AmountFormatter>(6, token.decimals, value);
    asset.price = QStringLiteral("0");
    asset.valuation = QStringLiteral("0");
    asset.contractAddress = token.address;
    asset.status = 0;
    asset.orderBy = 1;
    co_return asset;
}

QCoro::Task<bool> TokenListHandler::addTokenAddress(
    QString name, QString contractAddress, QString decimals, std::optional<qint64> cId)
{
    const std::shared_ptr<TokenListHandler> keep = shared_from_this();
    if (name.isEmpty()) {
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("请输入名称"));
        co_return false;
    }
    if (contractAddress.isEmpty()) {
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("请输入合约地址"));
        co_return false;
    }
    if (cId) {
        const std::shared_ptr<ChainBean> chain = chainService_.chainOf(*cId);
        if (chain && chain->chainId == ChainBean::kEvm) {
            static const QRegularExpression shape(QStringLiteral("^0x[0-9a-fA-F]{40}$"));
            // Hex digits all in one case carry no checksum and stand as they
            // are; mixed case is a checksum and must be the right one.
            const QString digits = contractAddress.mid(2);
            const bool oneCase = digits == digits.toLower() || digits == digits.toUpper();
            if (!shape.match(contractAddress).hasMatch()
                || (!oneCase && AddressFormatter::toEIP55(contractAddress) != contractAddress)) {
                Log::error(QStringLiteral("addTokenAddress: not a checksummed EVM address: ") + contractAddress);
                // text-check: allow (the wallet catalogue's source key)
                toast_(QStringLiteral("合约地址格式错误"));
                co_return false;
            }
            // Stored in the one form the wallet keeps EVM contracts in, so the
            // same token typed in another case is the same token.
            contractAddress = AddressFormatter::toEIP55(contractAddress);
        }
    }
    if (!cId) {
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("请选择网络"));
        co_return false;
    }
    bool found = true;
    ContractInfo info;
    try {
        info = co_await walletengine::within(engine_, [&] { return rpcService_.getTokenInfo(*cId, contractAddress); });
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("addTokenAddress lookup failed: ") + QString::fromUtf8(e.what()));
        found = false;
    }
    // Amounts of the token are scaled by these decimals: a typed value the
    // contract does not report would move the decimal point of every transfer.
    if (found && !info.precision.isEmpty() && info.precision.toInt() != decimals.toInt()) {
        Log::error(QStringLiteral("addTokenAddress: the contract reports ") + info.precision
            + QStringLiteral(" decimals, not ") + decimals);
        co_return false;
    }
    if (!found) {
        // text-check: allow (the wallet catalogue's source key)
        toast_(QStringLiteral("合约不存在"));
        co_return false;
    }
    co_return co_await addToken(name, contractAddress, decimals, cId);
}

QCoro::Task<bool> TokenListHandler::addToken(
    QString name, QString contractAddress, QString decimals, std::optional<qint64> cId)
{
    const std::shared_ptr<TokenListHandler> keep = shared_from_this();
    std::optional<qint64> aaId;
    for (const auto& a : *account_.addresses) {
        if (cId && a->cId == *cId) {
            aaId = a->aaId;
            break;
        }
    }
    co_await walletengine::within(engine_,
        [&] { return chainService_.addToken(cId.value_or(-1), contractAddress, decimals, 1, name, aaId, name); });
    co_await refreshToken();
    co_return true;
}
