#pragma once
// The flash-swap and cross-chain page: the source and target sides (chain
// and asset), the amount, the route's estimate and the main button that
// starts the send flow; its bar's "历史记录" opens the order history. The
// decisions live in BridgePageLogic and BridgeSendFlow; this draws and
// forwards taps. Object names: "bridge.sourceToken", "bridge.targetToken",
// "bridge.amount", "bridge.all", "bridge.swap", "bridge.expected",
// "bridge.estimate" (rows "bridge.estimate.<label>"), "bridge.submit",
// "bridge.hash", "bridge.status", "bridge.veil", "bridge.history".
#include "BridgePageLogic.h"
#include "BridgeSendFlow.h"
#include "os/Timer.h"
#include "wallet/RouteArguments.h"
#include "wallet/screenutils/PortsCheck.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class WalletHandler;

class BridgePage : public QWidget {
public:
    struct Ports {
        WalletHandler* walletHandler = nullptr; // the home's handler: account and balance lines
        ChainService* chains = nullptr;
        // Opens a route of the wallet (the history, the coin picker).
        std::function<void(const QString& route)> openRoute;
        // Picks an asset for a side: the coin picker; none when closed.
        std::function<QCoro::Task<std::optional<AssetBean>>(bool source)> pickAsset;
        // Asks the user to confirm; the bottom dialog when unset.
        std::function<QCoro::Task<bool>(BridgeSendFlow::Confirmation)> confirm;
        std::function<void(const QString&)> toast;
        // The signing key of an address row (AccountService.privateKeyOf).
        std::function<QCoro::Task<PrivateKey>(qint64 aaId)> keyOf;
        // The ports the page calls without a fallback of its own, left empty
        // (the confirmation and the toasts have the page's own).
        QStringList unwired() const
        {
            return PortsCheck()("walletHandler", walletHandler)("chains", chains)("openRoute", openRoute)(
                "pickAsset", pickAsset)("keyOf", keyOf)
                .unwired();
        }
    };

    explicit BridgePage(Ports ports, QWidget* parent = nullptr);
    ~BridgePage() override;

    static constexpr qint64 kQuoteDelayMs = 600;

    void setOpenRoute(std::function<void(const QString& route)> openRoute) { ports_.openRoute = std::move(openRoute); }
    void setKeyOf(std::function<QCoro::Task<PrivateKey>(qint64 aaId)> keyOf) { ports_.keyOf = std::move(keyOf); }
    void setPickAsset(std::function<QCoro::Task<std::optional<AssetBean>>(bool source)> pickAsset)
    {
        ports_.pickAsset = std::move(pickAsset);
    }
    // The coin picker ("/select_coin") of a side: its chain filter list, the
    // per-chain asset list and the side's chain (-1 without one); and what
    // it answers (a MutilChainAssetBean entry) as that side's asset.
    RouteArguments selectCoinArguments(bool source) const;
    std::optional<AssetBean> pickedAsset(const QVariant& chosen) const;

    // What the page was given, for the checks that the app wires every port it calls.
    const Ports& ports() const { return ports_; }
    // What the send flow of a tap on the main button is given.
    BridgeSendFlow::Ports sendFlowPorts();
    // State, for the screen and its tests.
    const BridgeSides& sides() const { return sides_; }
    const std::optional<VeskBridgeConfigItem>& route() const { return route_; }
    const std::optional<BridgeRouteEstimate>& estimate() const { return estimate_; }
    const QList<LifiChain>& bridgeChains() const { return bridgeChains_; }
    bool loading() const { return loading_; }
    bool sending() const { return sending_; }
    int quotesStarted() const { return quotesStarted_; }

    // Runs once after the first build: reads the routes.
    QCoro::Task<void> loadChains();
    // The wallet's state changed: when its account or its lines did (a
    // refresh after a send), the account's lines are read again and each
    // side that is one of them (or a token the page made up that the wallet
    // now holds) shows what that line holds now.
    void walletChanged();
    void setSides(BridgeSides sides);
    void swapSides();
    QCoro::Task<void> fetchQuote();
    QCoro::Task<void> sendBridgeTransaction();

private:
    void build();
    void refresh();
    void inputsChanged();
    void rebuildRoute();
    QList<MutilChainAssetBean> assetList() const;
    // Reads the account's lines on every chain (the home's own list holds
    // only the chain its filter shows); the last read started wins.
    QCoro::Task<void> readLines();
    std::optional<AccountBean> account() const;
    std::optional<AssetBean> nativeAssetOf(const std::shared_ptr<ChainBean>& chain) const;
    QCoro::Task<bool> showConfirmDialog(BridgeSendFlow::Confirmation confirmation);
    QCoro::Task<void> pick(bool source);
    // Adds the made-up token of each side to the wallet, with its decimals read from the chain.
    QCoro::Task<void> ensureTokensAdded();

    Ports ports_;
    std::shared_ptr<veneer::EngineContext> engine_;
    QList<VeskBridgeConfigItem> routes_;
    QList<LifiChain> bridgeChains_;
    BridgeSides sides_;
    QList<AssetBean> lines_;
    // The home's state the lines were last read for.
    std::optional<qint64> linesAccount_;
    QList<AssetBean> linesSeen_;
    int linesReads_ = 0;
    std::optional<VeskBridgeConfigItem> route_;
    std::optional<BridgeRouteEstimate> estimate_;
    QString hash_;
    std::optional<LifiStatus> status_;
    bool loading_ = false;
    bool quoting_ = false;
    bool sending_ = false;
    int quotesStarted_ = 0;
    Timer quoteTimer_;

    QLabel* sourceBalance_ = nullptr;
    QPushButton* sourceToken_ = nullptr;
    QLabel* sourceChainName_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QPushButton* targetToken_ = nullptr;
    QLabel* targetChainName_ = nullptr;
    QLabel* expected_ = nullptr;
    QWidget* estimateBox_ = nullptr;
    QVBoxLayout* estimateLayout_ = nullptr;
    QPushButton* submit_ = nullptr;
    QPlainTextEdit* hashLabel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QWidget* veil_ = nullptr;
};
