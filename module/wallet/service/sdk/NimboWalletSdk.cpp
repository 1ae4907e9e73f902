#include "wallet/service/sdk/NimboWalletSdk.h"

#include "os/DispatchQueue.h"
#include "wallet/data/remote/bridge/BridgeApiGateway.h"
#include "wallet/service/sdk/AppConfig.h"
#include "wallet/service/sdk/EngineScope.h"
#include "wallet/service/sdk/SdkBootstrap.h"
#include "wallet/service/sdk/SdkRuntime.h"
#include "wallet/utils/NimboWalletAppBridge.h"

#include <optional>

namespace {

// Lets several callers await one start: the first runs it, the others wait
// for its end and see its failure.
struct InFlight {
    bool done = false;
    std::exception_ptr error;
    std::vector<std::function<void()>> waiters;
};

struct SdkSlot {
    NimboWalletConfig config = NimboWalletConfig::initial();
    NimboWalletLifecycle lifecycle;
    bool started = false;
    std::shared_ptr<InFlight> inFlight;
    NimboWalletSdk::CoreStart coreStart;
    NimboWalletSdk::Opener opener;
};

SdkSlot& slot()
{
    return walletengine::current()->singleton<SdkSlot>("wallet.sdk");
}

struct WaitFor {
    std::shared_ptr<InFlight> flight;
    bool await_ready() const noexcept { return flight->done; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        flight->waiters.push_back([handle] { handle.resume(); });
    }
    void await_resume() const
    {
        if (flight->error)
            std::rethrow_exception(flight->error);
    }
};

void finish(const std::shared_ptr<InFlight>& flight, std::exception_ptr error)
{
    flight->done = true;
    flight->error = error;
    // Those sharing the start resume on a later turn of the main queue: resumed
    // here, one could end and free frames the finishing start still runs in.
    auto waiters = std::move(flight->waiters);
    for (auto& resume : waiters)
        DispatchQueue::main().async(std::move(resume));
}

} // namespace

QString NimboWalletSdkException::toString() const
{
    return QStringLiteral("NimboWalletSdkException(code: ") + code + QStringLiteral(", recoverable: ")
        + (recoverable ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", message: ") + message
        + QLatin1Char(')');
}

void NimboWalletLifecycle::setValue(NimboWalletLifecycleState value)
{
    if (value == value_)
        return;
    value_ = value;
    emit changed(value);
}

NimboWalletLifecycle& NimboWalletSdk::lifecycle()
{
    return slot().lifecycle;
}
const NimboWalletConfig& NimboWalletSdk::currentConfig()
{
    return slot().config;
}
bool NimboWalletSdk::started()
{
    return slot().started;
}
void NimboWalletSdk::setCoreStart(CoreStart start)
{
    slot().coreStart = std::move(start);
}
void NimboWalletSdk::setOpener(Opener opener)
{
    slot().opener = std::move(opener);
}

std::shared_ptr<NimboWalletAppBridge> NimboWalletSdk::bridge()
{
    return std::make_shared<NimboWalletAppBridge>();
}

NimboWalletSdkException NimboWalletSdk::_wrapError(
    std::exception_ptr error, const QString& code, const QString& fallbackMessage)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const NimboWalletSdkException& e) {
        return e;
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what()).trimmed();
    } catch (...) {
    }
    return NimboWalletSdkException(code, text.isEmpty() ? fallbackMessage : text, true);
}

void NimboWalletSdk::_applyRuntimeConfig(const NimboWalletConfig& config)
{
    slot().config = config;
    BridgeApiGateway::installSwitchConfig(config.bridgeSwitchConfig);
    AppConfig::applyPresentationSettings(config.appName, config.title.value_or(QString()));
    AppConfig::applyRuntimeSettings(AppConfig::evnAt(int(config.environment)));
    AppConfig::applyFeatureFlags(config);
    AppConfig::applyWalletConnectSettings(config);
    if (!appBridge())
        setAppBridge(std::make_shared<NimboWalletAppBridge>());
}

QCoro::Task<void> NimboWalletSdk::_initializeCore()
{
    const std::weak_ptr<veneer::EngineContext> engine = walletengine::current();
    CoreStart custom = slot().coreStart;
    co_await walletengine::within(engine,
        [&] { return custom ? custom() : SdkBootstrap::initializeSdkCore(std::make_shared<NimboWalletAppBridge>()); });
    walletengine::within(engine, [] {
        slot().started = true;
        slot().lifecycle.setValue(NimboWalletLifecycleState::initialized);
    });
}

QCoro::Task<void> NimboWalletSdk::initialize(NimboWalletConfig config)
{
    const std::weak_ptr<veneer::EngineContext> engine = walletengine::current();
    if (std::shared_ptr<InFlight> flight = slot().inFlight) {
        _applyRuntimeConfig(config);
        co_await WaitFor { flight };
        co_return;
    }
    std::shared_ptr<InFlight> flight;
    std::exception_ptr failure;
    try {
        _applyRuntimeConfig(config);
        if (slot().started) {
            slot().lifecycle.setValue(NimboWalletLifecycleState::initialized);
            slot().inFlight.reset();
            co_return;
        }
        slot().lifecycle.setValue(NimboWalletLifecycleState::initializing);
        flight = std::make_shared<InFlight>();
        slot().inFlight = flight;
        co_await _initializeCore();
        walletengine::within(engine, [] { slot().inFlight.reset(); });
        finish(flight, nullptr);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    const NimboWalletSdkException wrapped
        = _wrapError(failure, QStringLiteral("SDK_INIT_FAILED"), QStringLiteral("SDK initialize failed"));
    walletengine::within(engine, [] {
        slot().lifecycle.setValue(NimboWalletLifecycleState::failed);
        slot().inFlight.reset();
    });
    // Those sharing the start see the failure as the start raised it.
    if (flight)
        finish(flight, failure);
    throw wrapped;
}

QCoro::Task<void> NimboWalletSdk::openWallet(QPointer<QWidget> context)
{
    const std::weak_ptr<veneer::EngineContext> engine = walletengine::current();
    std::exception_ptr failure;
    try {
        if (!slot().started) {
            co_await initialize(slot().config);
        }
        co_await walletengine::within(engine, [&] {
            slot().lifecycle.setValue(NimboWalletLifecycleState::opening);
            const NimboWalletConfig& c = slot().config;
            Opener opener = slot().opener;
            if (opener)
                return opener(context, c.appName, int(c.environment), c.title.value_or(QString()));
            return SdkRuntime::openWallet(context, c.appName, int(c.environment), c.title.value_or(QString()));
        });
        walletengine::within(engine, [] { slot().lifecycle.setValue(NimboWalletLifecycleState::ready); });
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    const NimboWalletSdkException wrapped
        = _wrapError(failure, QStringLiteral("SDK_OPEN_WALLET_FAILED"), QStringLiteral("Open wallet failed"));
    walletengine::within(engine, [] { slot().lifecycle.setValue(NimboWalletLifecycleState::failed); });
    throw wrapped;
}
