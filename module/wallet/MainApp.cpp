#include "MainApp.h"

#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "shell/EntryStart.h"
#include "shell/ShellContext.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"
#include "wallet/WalletIntroScreen.h"
#include "wallet/WalletPages.h"
#include "wallet/WalletRoutes.h"
#include "wallet/context/FeatureProviders.h"
#include "wallet/context/HandlerToast.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/data/statictable/StaticTableService.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/feature/BrindleHandlerProvider.h"
#include "wallet/service/sdk/SdkRuntime.h"
#include "wallet/service/sdk/WalletEngine.h"
#include "wallet/utils/SpUtil.h"
#include "wallet/utils/WalletLocale.h"
#include "wallet/WalletTheme.h"

#include <QScreen>
#include <QVBoxLayout>
#include <QPromise>
#include <qcoro/qcorofuture.h>

namespace {

// Taps and timers run outside the engine's dispatch: the widget names the engine.
void storeEnterWeb3(const QWidget* widget, const QString& value)
{
    const shell::EngineRef engine = shell::EngineRef::of(widget);
    [[maybe_unused]] QCoro::Task<void> write = putStringToLocalStorage(QStringLiteral("enterWeb3"), value, engine.get());
}

} // namespace

MainApp::MainApp(std::shared_ptr<WalletDependencies> dependencies, QWidget* parent)
    : QWidget(parent)
    , dependencies_(std::move(dependencies))
{
    setObjectName(QStringLiteral("walletApp"));
    // Taps and timers on the wallet's pages find this engine without it being current.
    shell::EngineRef::current().attach(this);
    WalletTheme::apply(this);
    // The wallet's bars whatever the finance page set: a transparent status
    // bar and a white navigation bar, both with dark icons.
    shell::setupSystemUi(false);
    auto scope = std::make_shared<brindle::ProviderScope>();
    scope->override(walletDependenciesProvider(), dependencies_);
    scope_ = scope;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator_ = new shell::Navigator(buildHome(), this);
    layout->addWidget(navigator_);
    // "/welcome" opens over "/", so that its end reveals the home.
    QPointer<shell::Navigator> navigator = navigator_;
    auto* welcome = new WelcomeScreen([navigator] {
        if (navigator)
            navigator->pop();
    });
    navigator_->push(welcome);
    navigator_->setBackGuard(welcome, [] { return false; });
    // The locale lives with the wallet's pages: each one sets its texts again.
    connect(&WalletLocale::languageNotifier(), &LanguageNotifier::changed, this, [this] { rebuildForLanguage(); });
}

void MainApp::rebuildForLanguage()
{
    ++languageRebuilds_;
    navigator_->retranslatePages();
}

MainApp::~MainApp() = default;

MainApp::ScreenMetrics& MainApp::screenMetrics()
{
    return veneer::EngineContext::current()->singleton<ScreenMetrics>("wallet.screenMetrics");
}

QWidget* MainApp::buildHome()
{
    ScreenMetrics& metrics = screenMetrics();
    if (QScreen* screen = this->screen(); screen && !metrics.set) {
        const QSize size = screen->size();
        if (size.height() > size.width()) {
            const kit::ScreenMetrics insets = kit::ScreenMetrics::of(this);
            metrics = ScreenMetrics{true, size.width(), size.height(), insets.topInset, insets.bottomInset};
        }
    }
    const WalletRoutePlan plan = *WalletRoutes::plan(QString::fromLatin1(WalletRoutes::kHome));
    if (dependencies_->accountService->accountList().isEmpty()) {
        WalletRoutePlan intro = plan;
        intro.route.screen = QStringLiteral("IntroPage");
        return WalletPages::build(intro);
    }
    using Provider = brindle::BrindleHandlerProviderWidget<WalletHandler>;
    std::shared_ptr<WalletDependencies> deps = dependencies_;
    auto* provider = new Provider(
        scope_, walletHandlerProvider(),
        [deps](brindle::RebuildScheduler* scheduler) {
            WalletHandler::Ports ports{*deps->accountService, *deps->chainService, *deps->marketService, *deps->balanceService,
                                       [] { return staticTableService().coinCatalog(); }, &WalletEngine::current().api()};
            auto handler = std::make_shared<WalletHandler>(WalletHandler::makeStore(scheduler), ports);
            // The home's start, once: not awaited, they run side by side.
            [[maybe_unused]] QCoro::Task<void> a = handler->initialise();
            [[maybe_unused]] QCoro::Task<void> b = handler->initDapp();
            [[maybe_unused]] QCoro::Task<void> c = handler->fetchHomeBanner();
            return handler;
        },
        [plan, this](const std::shared_ptr<const brindle::ProviderScope>&, WalletHandler&) {
            storeEnterWeb3(this, QStringLiteral("1"));
            return WalletPages::build(plan);
        });
    provider->setObjectName(QStringLiteral("walletApp.home"));
    homeProvider_ = provider;
    return provider;
}

WalletHandler* MainApp::homeHandler() const
{
    auto* provider = static_cast<brindle::BrindleHandlerProviderWidget<WalletHandler>*>(homeProvider_);
    return provider ? &provider->handler() : nullptr;
}

bool MainApp::pushNamed(const QString& route, const RouteArguments& arguments)
{
    const std::optional<WalletRoutePlan> plan = WalletRoutes::plan(route, arguments);
    if (!plan) {
        Log::warn(QStringLiteral("wallet route not found: ") + route);
        return false;
    }
    navigator_->push(WalletPages::build(*plan));
    return true;
}

void MainApp::exitWallet()
{
    storeEnterWeb3(this, QStringLiteral("0"));
    // The exit screen becomes the wallet's only route: its pop leaves the wallet.
    QPointer<MainApp> self(this);
    auto* exit = new ExitScreen([self] {
        if (!self)
            return;
        storeEnterWeb3(self, QStringLiteral("0"));
        kit::CustomPop::pop(self->navigator_->home());
    });
    shell::Navigator* old = navigator_;
    homeProvider_ = nullptr;
    navigator_ = new shell::Navigator(exit, this);
    navigator_->setBackGuard(exit, [] { return false; });
    layout()->replaceWidget(old, navigator_);
    old->deleteLater();
}

void MainApp::install()
{
    SdkRuntime::setPresenter([](QPointer<QWidget> context, std::shared_ptr<WalletDependencies> dependencies) -> QCoro::Task<void> {
        shell::Navigator* root = kit::CustomPop::rootNavigator(context);
        if (!root) {
            Log::warn(QStringLiteral("MainApp: no navigator to open the wallet on"));
            co_return;
        }
        auto* app = new MainApp(std::move(dependencies));
        QPointer<MainApp> watched(app);
        auto popped = std::make_shared<QPromise<void>>();
        popped->start();
        QFuture<void> gone = popped->future();
        root->push(app, [watched, popped](const QVariant&) {
            if (watched)
                emit watched->left();
            popped->finish();
        });
        // The system back never pops the wallet off the finance home: it goes
        // to the wallet's own navigator, whose pages may refuse it too.
        root->setBackGuard(app, [watched] {
            if (watched)
                watched->navigator()->maybePop();
            return false;
        });
        co_await gone;
    });
}
