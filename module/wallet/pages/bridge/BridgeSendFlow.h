#pragma once
// The bridge page's send flow: checks the inputs and balances, asks for
// confirmation, places the bridge order, approves exactly the amount when
// the allowance is short, signs and sends the deposit, waits for it, reports
// it to the bridge, records it and follows the order's status. Waits run on
// Clock::current(). It belongs to one page, which passes its state in and
// gets the hash, the bridge status and the sending flag back through the
// callbacks. Main thread only.
#include "os/ClockWait.h"
#include "wallet/data/remote/bridge/LifiChain.h"
#include "wallet/data/remote/bridge/LifiStatus.h"
#include "wallet/data/remote/bridge/VeskBridgeConfigItem.h"
#include "wallet/model/AccountBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/PrivateKey.h"
#include "wallet/screenutils/PortsCheck.h"

#include <QCoroTask>
#include <QPointer>
#include <boost/multiprecision/cpp_int.hpp>
#include <functional>
#include <memory>
#include <optional>

class ChainService;
class HttpClientBase;
struct AddressBean;
namespace veneer {
class EngineContext;
}

class BridgeSendFlow : public std::enable_shared_from_this<BridgeSendFlow> {
public:
    using BigInt = boost::multiprecision::cpp_int;
    static constexpr int kAllowanceTries = 40;
    static constexpr qint64 kAllowancePauseMs = 2000;
    static constexpr int kReceiptTries = 40;
    static constexpr qint64 kReceiptPauseMs = 3000;
    static constexpr int kStatusQueries = 24;
    static constexpr qint64 kStatusPauseMs = 5000;

    // What the confirmation dialog shows.
    struct Confirmation {
        std::shared_ptr<ChainBean> sourceChain, targetChain;
        AssetBean sourceAsset, targetAsset;
        LifiChain sourceBridgeChain, targetBridgeChain;
        QString sourceSymbol, targetSymbol;
        QString amountText;
    };

    struct Ports {
        ChainService* chains = nullptr;
        // The engine the gateway and the preferences belong to.
        std::shared_ptr<veneer::EngineContext> engine;
        std::function<QCoro::Task<bool>(Confirmation)> confirm;
        std::function<void(const QString&)> toast;
        // The signing key of an address row, decoded for one signature (AccountService.privateKeyOf).
        std::function<QCoro::Task<PrivateKey>(qint64 aaId)> keyOf;
        // The wallet's balances after a finished order (WalletHandler.fetchOwnBalance).
        std::function<QCoro::Task<void>()> refreshBalance;
        // The ports the page calls without a fallback of its own, left empty.
        QStringList unwired() const
        {
            return PortsCheck()("chains", chains)("engine", engine)("confirm", confirm)("toast", toast)("keyOf", keyOf)(
                "refreshBalance", refreshBalance)
                .unwired();
        }
    };

    // The page state the flow reads.
    struct Input {
        std::shared_ptr<ChainBean> sourceChain, targetChain;
        std::optional<AssetBean> sourceAsset, targetAsset;
        std::optional<VeskBridgeConfigItem> route;
        QString amountText;
        BigInt totalGasCost = 0; // of the route estimate, 0 without one
        QList<LifiChain> bridgeChains;
        std::optional<AccountBean> account;
        // The source chain's native coin (its balance pays the gas).
        std::optional<AssetBean> nativeAsset;
    };

    explicit BridgeSendFlow(Ports ports);

    std::function<void(const QString&)> onHash;
    std::function<void(const std::optional<LifiStatus>&)> onStatus;
    std::function<void(bool)> onSending;
    // Told before each pause of the waits, with its length (tests drive the
    // pauses in virtual time).
    std::function<void(qint64 ms)> onPause;

    QCoro::Task<void> run(Input input);

    // The account's address on the EVM chain of that network id, in the account's order.
    static std::shared_ptr<AddressBean> addressByNetwork(
        const std::optional<AccountBean>& account, const ChainService& chains, qint64 networkId);
    static bool isValidEvmAddress(const QString& address);

private:
    struct Failure {
        QString message;
    };
    QCoro::Task<int> tokenDecimals(QString rpcUrl, QString token, int fallback);
    QCoro::Task<bool> waitForAllowanceSufficient(
        QString owner, BigInt amount, QString rpcUrl, QString spender, QString token);
    QCoro::Task<QString> waitForSourceTxFinalStatus(QString rpcUrl, QString hash);
    QCoro::Task<void> pollBridgeStatus(
        QString bridgeKey, QString address, qint64 sourceNetworkId, qint64 targetNetworkId, QString hash);
    void setSending(bool on);
    ClockWait pause(qint64 ms);

    Ports ports_;
    std::shared_ptr<HttpClientBase> http_;
};
