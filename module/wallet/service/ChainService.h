#pragma once
// The wallet's chain catalogue and the chain-side worker of the wallet core:
// every usable chain row as a ChainBean by c_id, the static token catalogue
// of each chain, the seeding of an empty chains table from the chain
// configuration asset, the balance refresh of one address, token adding and
// the signing entry points. One per engine (chainService()); main thread only.
// Failures are WalletCoreError with an English message. Its coroutines end
// with an error when the engine deletes the service while they wait.
#include "wallet/core/ServiceLife.h"
#include "wallet/data/remote/rpc/Pair.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/ContractInfo.h"
#include "wallet/model/PrivateKey.h"
#include "wallet/model/SymbolTranResult.h"
#include "wallet/model/TokenBean.h"
#include "wallet/screenutils/PortsCheck.h"
#include "wallet/service/AssetChainConfigLoader.h"
#include "wallet/service/DaoChainCatalogDataSource.h"
#include "wallet/service/DaoChainRefreshDataSource.h"
#include "wallet/service/signer/WalletSignerFactory.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AccountAddressData;
class Chain;
class DaoManager;
class RpcService;
class ServiceAPi;

namespace veneer {
class EngineContext;
}

class ChainService {
public:
    using BigInt = boost::multiprecision::cpp_int;
    // Reads a packaged text asset by its path below the package ("assets/...").
    using AssetLoader = std::function<QString(const QString& path)>;
    using Toast = std::function<void(const QString& text)>;

    struct Ports {
        DaoManager& daoManager;
        RpcService& rpcService;
        ServiceAPi* api = nullptr; // the transaction history; none: no history
        std::function<bool()> isDebug; // AppConfig.isDebug
        AssetLoader loadAsset; // the packaged chain configuration
        Toast toast; // user texts (already the source text; translated by the toast)
        // The ports the page calls without a fallback of its own, left empty.
        QStringList unwired() const
        {
            return PortsCheck()("api", api)("isDebug", isDebug)("loadAsset", loadAsset)("toast", toast).unwired();
        }
    };

    explicit ChainService(Ports ports);

    static QString configAssetPath(bool isDebug);

    // For callers that keep the service beyond one call (the Tron registrar).
    ServiceLife::Watch watch() const { return life_.watch(); }

    // Catalogue.
    QCoro::Task<void> init();
    QCoro::Task<void> addChainBean(Chain row);
    QCoro::Task<void> updateChain(Chain row);
    QCoro::Task<void> deleteChain(std::shared_ptr<ChainBean> chain);
    const QList<std::shared_ptr<ChainBean>>& ChainList();
    QCoro::Task<std::shared_ptr<ChainBean>> DefaultChain();
    std::shared_ptr<ChainBean> chainOf(qint64 cId) const;
    // The chain map in insertion order.
    QList<std::shared_ptr<ChainBean>> chains() const;
    QCoro::Task<void> initSpaceToken(QList<TokenBean> tokens);
    QList<TokenBean> spaceTokens(qint64 cId) const;
    QHash<qint64, int> chainFamilies() const;

    // Balances and tokens.
    // Stores what the chain answered; answers the token ids (-1: the coin) it
    // could not read, whose stored balances stay. Throws when the chain could
    // not be read at all.
    QCoro::Task<QList<qint64>> refreshChainBalanceByAddress(AccountAddressData row);
    struct RefreshedLines {
        QList<AssetBean> lines;
        QList<qint64> unread; // token ids (-1: the coin) the node did not answer
    };
    QCoro::Task<RefreshedLines> refreshEVMChain(qint64 aaId, qint64 cId, QString address);
    // The back end's list of the chain family's network (EVM when not given).
    QCoro::Task<Pair<QList<TranBean>, QList<ContractInfo>>> getEVMTranList(
        qint64 networkId, QString address, qint64 fromBlock, qint64 currentBlock, int chainFamily = 60);
    static QList<TranBean> _expandTxScanRows(
        const SymbolTranResult& entry, const QString& address, qint64 currentBlock);
    QCoro::Task<qint64> addToken(qint64 cId, QString contractAddress, QString decimals, qint64 orderBy, QString symbol,
        std::optional<qint64> aaId = std::nullopt, std::optional<QString> name = std::nullopt, bool needWarning = true);

    // Signing without a plain transfer (dapps, WalletConnect, the bridge),
    // through the wallet's signer. Message signatures answer hex without "0x";
    // their chain value is the coin type the dapp signs for.
    QCoro::Task<QString> signMessage(qint64 cId, QString message, PrivateKey privateKey);
    QCoro::Task<QString> signPersonMessage(qint64 cId, QString message, PrivateKey privateKey);
    QCoro::Task<QString> signRawTransaction(qint64 cId, QVariantMap transaction, PrivateKey privateKey);
    QCoro::Task<QString> sendSignTransaction(qint64 cId, PrivateKey privateKey, QVariantMap transaction);

private:
    static SignContext _buildSignContext(PrivateKey privateKey, qint64 cId);
    WalletSigner& _resolveSigner(const SignContext& context);
    template <typename Payload> using SignCall = QCoro::Task<QString> (WalletSigner::*)(qint64, SignContext, Payload);
    template <typename Payload>
    QCoro::Task<QString> sign(SignCall<Payload> call, qint64 cId, PrivateKey privateKey, Payload payload);

    AssetBean nativeLine(const ChainBean& chain, qint64 aaId, const BigInt& balance, qint64 orderBy) const;
    // The block after which the address's history is asked for: that of its
    // newest successful stored transaction, else the height it was first
    // refreshed at here.
    QCoro::Task<qint64> historyStart(qint64 aaId, qint64 cId, QString address, qint64 currentBlock);
    // Stores the listed transactions of the address on the chain, newest first.
    QCoro::Task<void> storeHistory(qint64 aaId, qint64 cId, QString address, QList<TranBean> beans);
    QCoro::Task<QList<Chain>> seedFromAsset();
    void putChain(const Chain& row);
    void toast(const QString& text) const;

public:
    // What it was given, for the checks that the app wires every port it calls.
    const Ports& ports() const { return ports_; }

private:
    Ports ports_;
    DaoChainRefreshDataSource refreshData_;
    DaoChainCatalogDataSource catalogData_;
    AssetChainConfigLoader configLoader_;
    WalletSignerFactory signerFactory_;
    std::weak_ptr<veneer::EngineContext> engine_;
    std::vector<std::pair<qint64, std::shared_ptr<ChainBean>>> chains_; // insertion order
    QHash<qint64, QList<TokenBean>> tokenCatalog_;
    std::optional<QList<std::shared_ptr<ChainBean>>> sorted_;
    ServiceLife life_; // last: it ends first
};

// The address service's way to start a balance refresh.
class ChainServiceAddressBalanceRefresher {
public:
    explicit ChainServiceAddressBalanceRefresher(ChainService& chainService)
        : chainService_(chainService)
    {
    }
    QCoro::Task<void> refresh(AccountAddressData row);

private:
    ChainService& chainService_;
};
