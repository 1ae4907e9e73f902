#include "wallet/service/BalanceService.h"

#include "base/Common.h"
#include "os/Log.h"
#include "wallet/core/AddressFormatter.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/db/DbError.h"
#include "wallet/service/ChainService.h"
#include "wallet/service/WhenAll.h"
#include "wallet/utils/AmountFormatter.h"

namespace {

std::shared_ptr<ChainBean> requireChain(ChainService& chains, qint64 cId)
{
    std::shared_ptr<ChainBean> chain = chains.chainOf(cId);
    if (!chain)
        throw WalletCoreError(QStringLiteral("Chain %1 not found").arg(cId));
    return chain;
}

std::shared_ptr<const AmountFormatter> amountOf(const QString& balance, int decimals)
{
    return std::make_shared<AmountFormatter>(AmountFormatter::of(kit::Common::safeParesBigInt(balance), decimals));
}

// A line of the chain's own coin: the native line of a balance row, or the placeholder of an address without rows.
AssetBean coinLine(const ChainBean& chain, qint64 aaId, const QString& name, const QString& balance, int status)
{
    AssetBean line(amountOf(balance, chain.decimals));
    line.cId = chain.cId;
    line.aaId = aaId;
    line.tokenId = -1;
    line.logo = chain.chainIcon;
    line.name = name;
    line.symbol = chain.symbol.toUpper();
    line.status = status;
    line.orderBy = 0;
    return line;
}

} // namespace

QCoro::Task<QList<AssetBean>> BalanceService::getCache(qint64 accountId, qint64 c_id, bool isFilter)
{
    const ServiceLife::Watch alive = life_.watch();
    // The rows and the tokens of all token rows in one read; a row whose token is gone fails the read as before.
    const BalancesWithTokens read = co_await daoManager_.balanceDao().getBalanceListWithTokensByAccountId(accountId);
    alive.check();
    const QList<Balance>& rows = read.balances;
    QList<AssetBean> lines;
    if (rows.isEmpty()) {
        const QList<AccountAddressData> addresses
            = co_await daoManager_.accountAddressDao().getAAByAccountId(accountId);
        alive.check();
        for (const AccountAddressData& a : addresses) {
            const std::shared_ptr<ChainBean> chain = requireChain(chainService_, a.cId());
            lines << coinLine(*chain, a.aaId(), chain->chainName, QStringLiteral("0"), 1);
        }
    }
    for (const Balance& row : rows) {
        if (row.tokenId() != -1 && row.tokenId() != 0)
            continue;
        const std::shared_ptr<ChainBean> chain = chainService_.chainOf(row.cId());
        if (!chain)
            continue; // later native rows are still listed
        AssetBean line = coinLine(*chain, row.aaId(), chain->symbol, row.balance(), int(row.status()));
        line.balanceId = row.balanceId();
        lines << std::move(line);
    }
    QHash<qint64, Token> tokens;
    tokens.reserve(read.tokens.size());
    for (const Token& token : read.tokens)
        tokens.insert(token.tokenId(), token);
    for (const Balance& row : rows) {
        if (row.tokenId() == -1)
            continue;
        const auto found = tokens.constFind(row.tokenId());
        if (found == tokens.cend())
            throw DbError(DbError::Kind::NotFound, QStringLiteral("no token with id %1").arg(row.tokenId()));
        const Token& token = *found;
        AssetBean line(amountOf(row.balance(), int(token.decimals())));
        line.balanceId = row.balanceId();
        line.cId = row.cId();
        line.aaId = row.aaId();
        line.tokenId = token.tokenId();
        const QString logo = token.logoUrl();
        if (logo.isEmpty() || logo == QLatin1String("1")) {
            const std::shared_ptr<ChainBean> chain = requireChain(chainService_, row.cId());
            const QString contract
                = chain->chainId == ChainBean::kEvm ? checksummed(token.contractAddress()) : token.contractAddress();
            line.logo = QString(chain->_iconUrl).replace(QStringLiteral("$address"), contract);
        } else {
            line.logo = logo;
        }
        line.name = token.tokenName();
        line.symbol = token.tokenName().toUpper();
        line.contractAddress = token.contractAddress();
        line.status = int(row.status());
        line.orderBy = token.orderBy();
        line.coinId = token.coinId();
        lines << std::move(line);
    }
    if (c_id != -1)
        lines.removeIf([c_id](const AssetBean& l) { return l.cId != c_id; });
    if (isFilter)
        lines.removeIf([](const AssetBean& l) { return l.status != 1; });
    co_return lines;
}

QString BalanceService::checksummed(const QString& contract)
{
    auto found = checksummed_.constFind(contract);
    if (found == checksummed_.cend())
        found = checksummed_.insert(contract, AddressFormatter::toEIP55(contract));
    return *found;
}

QCoro::Task<void> BalanceService::init()
{
    const ServiceLife::Watch alive = life_.watch();
    const QList<Account> accounts = co_await daoManager_.accountDao().getAccountList();
    for (const Account& account : accounts) {
        alive.check();
        co_await getCache(account.accountId(), -1, false);
    }
}

QCoro::Task<UnreadBalances> BalanceService::updateAccountBalance(AccountBean account)
{
    const ServiceLife::Watch alive = life_.watch();
    QList<AccountAddressData> rows;
    try {
        rows = co_await daoManager_.accountAddressDao().getAAByAccountId(account.accountId);
        alive.check();
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("updateAccountBalance error: ") + QString::fromUtf8(e.what()));
        UnreadBalances none;
        none.all = true;
        co_return none;
    }
    // Each address on its own: one chain that does not answer leaves the others read.
    const auto readOne = [](BalanceService* self, qint64 aaId) -> QCoro::Task<UnreadBalances> {
        UnreadBalances unread;
        try {
            for (const qint64 tokenId : co_await self->updateAddressBalance(aaId))
                unread.lines.insert({ aaId, tokenId });
        } catch (const std::exception& e) {
            Log::error(QStringLiteral("updateAccountBalance error: ") + QString::fromUtf8(e.what()));
            unread.addresses.insert(aaId);
        }
        co_return unread;
    };
    std::vector<QCoro::Task<UnreadBalances>> refreshes;
    for (const AccountAddressData& row : rows)
        refreshes.push_back(readOne(this, row.aaId()));
    UnreadBalances unread;
    for (const UnreadBalances& one : co_await walletasync::whenAll(std::move(refreshes)))
        unread.add(one);
    co_return unread;
}

QCoro::Task<QList<qint64>> BalanceService::updateAddressBalance(qint64 aaId)
{
    const ServiceLife::Watch alive = life_.watch();
    const std::optional<AccountAddressData> row = co_await daoManager_.accountAddressDao().getAAById(aaId);
    alive.check();
    if (!row)
        co_return QList<qint64>();
    co_return co_await chainService_.refreshChainBalanceByAddress(*row);
}

QCoro::Task<void> BalanceService::addCustomizeChain(Chain chain)
{
    std::shared_ptr<ChainBean> templateChain;
    for (const auto& c : chainService_.ChainList())
        if (c->chainId == ChainBean::kEvm) {
            templateChain = c;
            break;
        }
    if (!templateChain)
        throw WalletCoreError(QStringLiteral("No EVM chain to copy addresses from"));
    const ServiceLife::Watch alive = life_.watch();
    const QList<AccountAddressData> rows = co_await daoManager_.accountAddressDao().getAAByChainId(templateChain->cId);
    alive.check();
    QList<AccountAddressCompanion> copies;
    for (const AccountAddressData& row : rows) {
        AccountAddressCompanion c;
        c.setPrivateKey(row.privateKey())
            .setPublicKey(row.publicKey())
            .setAddress(row.address())
            .setAccountId(row.accountId())
            .setPath(row.path())
            .setCId(chain.cId())
            .setKeyRef(std::nullopt)
            .setMpcMetadata(std::nullopt)
            .setRegisterApi(1)
            .setStatus(1);
        copies << c;
    }
    co_await daoManager_.accountAddressDao().insertAAList(copies);
    alive.check();
    const QList<AccountAddressData> added = co_await daoManager_.accountAddressDao().getAAByChainId(chain.cId());
    alive.check();
    QList<BalancesCompanion> balances;
    for (const AccountAddressData& row : added) {
        BalancesCompanion b;
        b.setCId(chain.cId()).setTokenId(-1).setAaId(row.aaId()).setBalance(QStringLiteral("0")).setStatus(1);
        balances << b;
    }
    co_await daoManager_.balanceDao().insertBalanceList(balances);
}
