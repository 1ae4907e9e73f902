#pragma once
// The token management page of one chain and one wallet: the wallet's token
// lines there, a search over them, showing or hiding a token on the home,
// a contract looked up on the chain and custom tokens added. UI thread only.
#include "wallet/context/HandlerToast.h"
#include "wallet/data/db/WalletSchema.h"
#include "wallet/model/AccountBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/ContractInfo.h"
#include "wallet/model/state/TokenList.h"
#include "wallet/service/feature/BrindleStore.h"

#include <QCoroTask>
#include <memory>
#include <optional>

class ChainService;
class DaoManager;
class RpcService;
namespace veneer {
class EngineContext;
}

class TokenListRepository {
public:
    virtual ~TokenListRepository() = default;
    virtual QCoro::Task<QList<TokenBalancePair>> loadTokenList(AccountBean account, std::shared_ptr<ChainBean> chain)
        = 0;
    virtual QCoro::Task<void> updateTokenVisibility(qint64 balanceId, int status) = 0;
};

// The rows the token list reads and changes, each one DAO call.
class DaoTokenListDataSource {
public:
    explicit DaoTokenListDataSource(DaoManager& daoManager)
        : daoManager_(daoManager)
    {
    }
    QCoro::Task<QList<Balance>> getTokenBalanceList(qint64 aaId);
    QCoro::Task<QList<Balance>> getTokenBalanceListByAccountId(qint64 accountId);
    QCoro::Task<void> updateBalanceStatus(qint64 balanceId, int status);
    QCoro::Task<QList<Token>> getTokenListById(QList<qint64> tokenIds);

private:
    DaoManager& daoManager_;
};

// A token's icon address from its chain's template.
class ChainServiceTokenIconUrlResolver {
public:
    explicit ChainServiceTokenIconUrlResolver(ChainService& chainService)
        : chainService_(chainService)
    {
    }
    // The chain must be in the catalogue.
    QString resolveIconUrl(qint64 cId, const QString& contractAddress) const;

private:
    ChainService& chainService_;
};

// Over the balances and tokens tables; token icons from the chain's template.
class DefaultTokenListRepository : public TokenListRepository,
                                   public std::enable_shared_from_this<DefaultTokenListRepository> {
public:
    DefaultTokenListRepository(DaoTokenListDataSource dataSource, ChainServiceTokenIconUrlResolver icons)
        : dataSource_(std::move(dataSource))
        , icons_(std::move(icons))
    {
    }
    QCoro::Task<QList<TokenBalancePair>> loadTokenList(AccountBean account, std::shared_ptr<ChainBean> chain) override;
    QCoro::Task<void> updateTokenVisibility(qint64 balanceId, int status) override;
    // The catalogue's chain of a c_id; "Chain <c_id> not supported" when it has none.
    static std::shared_ptr<ChainBean> requireChain(ChainService& chainService, qint64 cId);

private:
    DaoTokenListDataSource dataSource_;
    ChainServiceTokenIconUrlResolver icons_;
};

using TokenListStore = brindle::Store<TokenList, TokenListAction>;

class TokenListHandler : public std::enable_shared_from_this<TokenListHandler> {
public:
    TokenListHandler(std::shared_ptr<TokenListStore> store, std::shared_ptr<ChainBean> chain, AccountBean account,
        std::shared_ptr<TokenListRepository> repository, ChainService& chainService, RpcService& rpcService,
        HandlerToast toast);
    static std::shared_ptr<TokenListStore> makeStore(brindle::RebuildScheduler* scheduler = nullptr);

    const TokenList& state() { return store_->state(); }
    QCoro::Task<void> refreshToken();
    QCoro::Task<void> filter(QString text);
    QCoro::Task<void> changeStatus(TokenBalancePair pair, int status);
    QCoro::Task<ContractInfo> searchToken(QString contractAddress);
    // The token's line for an address: its balance read from the chain in the token's decimals.
    QCoro::Task<AssetBean> getAssetBean(TokenBean token, qint64 aaId);
    QCoro::Task<bool> addTokenAddress(
        QString name, QString contractAddress, QString decimals, std::optional<qint64> cId);
    QCoro::Task<bool> addToken(QString name, QString contractAddress, QString decimals, std::optional<qint64> cId);

private:
    std::shared_ptr<TokenListStore> store_;
    std::shared_ptr<ChainBean> chain_;
    AccountBean account_;
    std::shared_ptr<TokenListRepository> repository_;
    ChainService& chainService_;
    RpcService& rpcService_;
    HandlerToast toast_;
    std::weak_ptr<veneer::EngineContext> engine_;
    QList<TokenBalancePair> loaded_;
    QString search_;
};
