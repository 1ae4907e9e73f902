#include "finance/WalletEntryFlow.h"

#include "api/HostCall.h"
#include "base/Common.h"
#include "finance/FinanceCalls.h"
#include "finance/FinanceFullscreen.h"
#include "finance/FinanceHomeModel.h"
#include "finance/FinanceText.h"
#include "kit/CustomPop.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "shell/Navigator.h"
#include "wallet/service/sdk/NimboWalletSdk.h"
#include "wallet/service/sdk/WalletEngine.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <stdexcept>

namespace finance {
namespace {

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const NimboWalletSdkException& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

struct WalletEntryFlow::WalletRun {
    bool done = false;
    std::exception_ptr failure;
    QPromise<void> finished;

    // Follows the wallet's future (it ends when the user leaves the wallet).
    static QCoro::Task<void> follow(QCoro::Task<void> wallet, std::shared_ptr<WalletRun> run)
    {
        try {
            co_await std::move(wallet);
        } catch (...) {
            run->failure = std::current_exception();
        }
        run->done = true;
        run->finished.finish();
    }
};

WalletEntryFlow::WalletEntryFlow(QWidget* home, OverlayCallback onOverlay, FailureCallback onFailure)
    : QObject(home)
    , home_(home)
    , engine_(shell::EngineRef::of(home))
    , onOverlay_(std::move(onOverlay))
    , onFailure_(std::move(onFailure))
{
}

QString WalletEntryFlow::text(const char* key) const
{
    return financeText(home_, QString::fromLatin1(key));
}

QString WalletEntryFlow::errorMessage(const QString& error) const
{
    const QString kind = web3ErrorKind(error);
    if (kind == QLatin1String("keptAside"))
        return text("home.errorWalletKeptAside").arg(kit::StringCommon::breakWord(keptAsidePath(error)));
    if (kind == QLatin1String("gone"))
        return text("home.errorWalletGone");
    if (kind == QLatin1String("damaged"))
        return text("home.errorWalletDamaged");
    if (kind == QLatin1String("keysMissing") || kind == QLatin1String("undecryptable"))
        return text("home.errorWalletKeysMissing");
    if (kind == QLatin1String("network"))
        return text("home.errorNetwork");
    if (kind == QLatin1String("timeout"))
        return text("home.errorTimeout");
    if (kind == QLatin1String("keychain"))
        return text("home.errorKeychain");
    return text("home.errorOther");
}

WalletEntryFlow::WayOn WalletEntryFlow::wayOnFor(const QString& error)
{
    const QString kind = web3ErrorKind(error);
    return kind == QLatin1String("keptAside") || kind == QLatin1String("gone") || kind == QLatin1String("keysMissing")
        ? WayOn::ImportWallet
        : WayOn::None;
}

QCoro::Task<void> WalletEntryFlow::importWalletAfresh()
{
    if (opening_)
        co_return;
    engine_.run([] { WalletEngine::current().keepAsideUnreadableStore(); });
    co_await openWeb3WalletPage();
}

bool WalletEntryFlow::routeCovered() const
{
    if (!home_)
        return false;
    shell::Navigator* navigator = kit::CustomPop::nearestNavigator(home_);
    QWidget* route = kit::CustomPop::routeOf(home_);
    return !navigator || !route || navigator->top() != route;
}

QCoro::Task<bool> WalletEntryFlow::waitUntilWalletRouteShown(std::shared_ptr<WalletRun> run)
{
    QPointer<WalletEntryFlow> self(this);
    const qint64 deadline = Clock::current().nowMs() + kRouteTimeoutMs;
    while (self && home_ && Clock::current().nowMs() < deadline) {
        if (run->failure)
            std::rethrow_exception(run->failure);
        if (run->done || routeCovered())
            co_return true;
        if (!co_await shellapi::waitMs(kRouteCheckMs, engine_.get()))
            co_return false;
    }
    co_return false;
}

QCoro::Task<void> WalletEntryFlow::ensureMinimumOverlay(qint64 startMs)
{
    const qint64 left = startMs + kMinimumOverlayMs - Clock::current().nowMs();
    if (left > 0) {
        co_await shellapi::waitMs(left, engine_.get());
    }
}

QCoro::Task<void> WalletEntryFlow::openWeb3WalletPage()
{
    if (opening_)
        co_return;
    QPointer<WalletEntryFlow> self(this);
    opening_ = true;
    const qint64 start = Clock::current().nowMs();
    bool fullscreen = false;
    std::exception_ptr failure;
    const shell::EngineRef engine = engine_;
    try {
        if (!initialized_) {
            onOverlay_(true, text("home.initializing"));
            co_await engine.run(
                [] { return NimboWalletSdk::initialize(NimboWalletConfig::financeHome(QStringLiteral("Tolvana"))); });
            if (!self)
                co_return;
            initialized_ = true;
        }
        onOverlay_(true, text("home.opening"));
        co_await FinanceFullscreen::enterAndWait(engine);
        fullscreen = true;
        co_await shellapi::waitMs(kPauseMs, engine.get());
        if (!self || !home_)
            throw std::runtime_error("the finance home is gone");

        auto run = std::make_shared<WalletRun>();
        run->finished.start();
        QFuture<void> left = run->finished.future();
        QPointer<QWidget> context = home_;
        WalletRun::follow(engine.run([&] { return NimboWalletSdk::openWallet(context); }), run);

        co_await ensureMinimumOverlay(start);
        if (!self)
            throw std::runtime_error("the finance home is gone");
        const bool shown = co_await waitUntilWalletRouteShown(run);
        if (!self)
            throw std::runtime_error("the finance home is gone");
        if (!shown)
            throw std::runtime_error("TimeoutException: Web3 page did not appear in time");
        co_await FinanceFullscreen::enterAndWait(engine);
        if (!self)
            throw std::runtime_error("the finance home is gone");
        onOverlay_(false, {});
        co_await left;
        if (run->failure)
            std::rethrow_exception(run->failure);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self) {
        co_await ensureMinimumOverlay(start);
        const QString error = describe(failure);
        Log::warn(QStringLiteral("打开 Web3 钱包失败: ") + error);
        // No dialog once the home has gone.
        if (self && home_)
            onFailure_(errorMessage(error), wayOnFor(error));
    }
    if (self)
        onOverlay_(false, {});
    if (fullscreen) {
        co_await FinanceFullscreen::exitAndWait(engine);
    }
    if (self)
        opening_ = false;
}

} // namespace finance
