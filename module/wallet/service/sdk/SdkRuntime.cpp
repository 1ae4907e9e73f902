#include "wallet/service/sdk/SdkRuntime.h"

#include "os/Log.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/service/sdk/AppConfig.h"
#include "wallet/service/sdk/EngineScope.h"
#include "wallet/service/sdk/SdkBootstrap.h"
#include "wallet/utils/NimboWalletAppBridge.h"
#include "wallet/utils/SpUtil.h"
#include "wallet/utils/WalletLocale.h"

namespace {

struct RuntimeSlot {
    SdkRuntime::Presenter presenter;
    std::shared_ptr<WalletDependencies> last;
};

RuntimeSlot& slot()
{
    return walletengine::current()->singleton<RuntimeSlot>("wallet.runtime");
}

} // namespace

void SdkRuntime::setPresenter(Presenter presenter)
{
    slot().presenter = std::move(presenter);
}

std::shared_ptr<WalletDependencies> SdkRuntime::lastDependencies()
{
    return slot().last;
}

QCoro::Task<void> SdkRuntime::openWallet(
    QPointer<QWidget> context, QString appName, int environmentIndex, QString title)
{
    using walletengine::within;
    const std::shared_ptr<veneer::EngineContext> strong = walletengine::current();
    const std::weak_ptr<veneer::EngineContext> engine = strong;

    co_await within(engine, [] {
        std::shared_ptr<NimboWalletAppBridge> bridge;
        if (NimboWalletAppBridge* existing = appBridge())
            bridge = std::make_shared<NimboWalletAppBridge>(*existing);
        else
            bridge = std::make_shared<NimboWalletAppBridge>();
        return SdkBootstrap::initializeSdkCore(bridge);
    });
    std::shared_ptr<WalletDependencies> deps
        = co_await within(engine, [] { return SdkBootstrap::createDependencies(); });
    const std::optional<AppLanguage> stored
        = co_await within(engine, [] { return NimboWalletAppBridge::loadPersistedLanguage(); });
    co_await within(engine, [&] {
        // The language picked in the wallet; the app's only while none is stored.
        WalletLocale::setCurrentLanguage(stored.value_or(NimboWalletAppBridge::appLanguage()));
        NimboWalletAppBridge::followAppLanguage();
        setAppBridge(std::make_shared<NimboWalletAppBridge>());
        WalletLocale::languageNotifier().setValue(WalletLocale::getCurrentLocale());
        AppConfig::applyRuntimeSettings(AppConfig::evnAt(environmentIndex));
        AppConfig::applyPresentationSettings(appName, title);
        slot().last = deps;
        return putStringToLocalStorage(QStringLiteral("enterWeb3FromAppStartup"), QStringLiteral("0"), strong.get());
    });
    co_await within(engine,
        [&] { return putStringToLocalStorage(QStringLiteral("enterWeb3"), QStringLiteral("1"), strong.get()); });
    Presenter presenter = within(engine, [] { return slot().presenter; });
    if (!presenter)
        throw WalletCoreError(QStringLiteral("SdkRuntime.openWallet: no root app to present"));
    co_await within(engine, [&] { return presenter(context, deps); });
}
