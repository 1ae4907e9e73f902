#include "MainApp.h"

#include "kit/BottomSheets.h"
#include "kit/CustomPop.h"
#include "os/Log.h"
#include "shell/Detached.h"
#include "shell/EntryStart.h"
#include "shell/PushAndWait.h"
#include "shell/ShellContext.h"
#include "veneer/EngineContext.h"
#include "wallet/WalletAssetScreens.h"
#include "wallet/WalletIntroScreen.h"
#include "wallet/WalletPages.h"
#include "wallet/WalletRouteProviders.h"
#include "wallet/WalletRoutes.h"
#include "wallet/WalletTheme.h"
#include "wallet/context/FeatureProviders.h"
#include "wallet/context/HandlerToast.h"
#include "wallet/context/Unobserved.h"
#include "wallet/context/addressbook/AddressBookProviders.h"
#include "wallet/context/home/WalletHandler.h"
#include "wallet/context/home/WalletProvider.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/data/statictable/StaticTableService.h"
#include "wallet/l10n/AppLocalizationsDelegate.h"
#include "wallet/l10n/WalletL10n.h"
#include "wallet/screens/IntroPage.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/sdk/SdkRuntime.h"
#include "wallet/service/sdk/WalletEngine.h"
#include "wallet/utils/SpUtil.h"
#include "wallet/utils/WalletI18n.h"
#include "wallet/utils/WalletLocale.h"

#include <QPromise>
#include <QScreen>
#include <QVBoxLayout>
#include <qcoro/qcorofuture.h>

namespace {

// Taps and timers run outside the engine's dispatch: the widget names the engine.
void storeEnterWeb3(const QWidget* widget, const QString& value)
{
    const shell::EngineRef engine = shell::EngineRef::of(widget);
    shell::detach(putStringToLocalStorage(QStringLiteral("enterWeb3"), value, engine.get()),
        QStringLiteral("[MainApp] storing enterWeb3"));
}

} // namespace

// The route "/": builds the intro page or the home on every build, and
// records the screen metrics on every build (a new size is a new build).
class HomeRoute : public QWidget {
public:
    HomeRoute(MainApp* app, QWidget* parent = nullptr)
        : QWidget(parent)
        , app_(app)
    {
        setObjectName(QStringLiteral("walletApp.homeRoute"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        rebuild();
    }
    void rebuild()
    {
        QWidget* next = app_ ? app_->buildHomePage(this) : nullptr;
        if (page_)
            page_->deleteLater();
        page_ = next;
        if (next) {
            layout()->addWidget(next);
            setProperty("walletScreen", next->property("walletScreen"));
        }
    }
    QWidget* page() const { return page_; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        MainApp::recordScreenMetrics(this);
    }

private:
    QPointer<MainApp> app_;
    QPointer<QWidget> page_;
};

MainApp::MainApp(std::shared_ptr<WalletDependencies> dependencies, QWidget* parent)
    : QWidget(parent)
    , dependencies_(std::move(dependencies))
    , localizations_(
          { std::make_shared<const wallet_l10n::detail::AppLocalizationsDelegate>() }, WalletL10n::supportedLocales())
{
    setObjectName(QStringLiteral("walletApp"));
    // The kit's dialogs show the wallet's texts in the wallet's language.
    kit::setWalletI18n([](const QString& text) { return i18n(text); });
    // Taps and timers on the wallet's pages find this engine without it being current.
    shell::EngineRef::current().attach(this);
    WalletTheme::apply(this);
    // The wallet's bars whatever the finance page set: a transparent status
    // bar and a white navigation bar, both with dark icons.
    shell::setupSystemUi(false);
    auto scope = std::make_shared<brindle::ProviderScope>();
    scope->override(walletDependenciesProvider(), dependencies_);
    // The address book's state lives as long as this opening of the wallet.
    scope->override(addressBookFamilyProvider(), std::make_shared<AddressBookFamily>());
    scope_ = scope;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // "/welcome" opens over "/", so that its end reveals the home.
    auto* home = new HomeRoute(this);
    homeRoute_ = home;
    navigator_ = new shell::Navigator(home, this);
    layout->addWidget(navigator_);
    QWidget* welcome = buildWelcome();
    navigator_->push(welcome);
    navigator_->setBackGuard(welcome, [] { return false; });
    localizations_.setLocale(Locale::parse(WalletLocale::languageNotifier().value()));
    // The locale lives with the wallet's pages: each one sets its texts again.
    connect(&WalletLocale::languageNotifier(), &LanguageNotifier::changed, this, [this] { rebuildForLanguage(); });
}

void MainApp::rebuildForLanguage()
{
    ++languageRebuilds_;
    localizations_.setLocale(Locale::parse(WalletLocale::languageNotifier().value()));
    navigator_->retranslatePages();
}

MainApp::~MainApp() = default;

MainApp::ScreenMetrics& MainApp::screenMetrics()
{
    return veneer::EngineContext::current()->singleton<ScreenMetrics>("wallet.screenMetrics");
}

void MainApp::recordScreenMetrics(const QWidget* page)
{
    const shell::EngineRef engine = shell::EngineRef::of(page);
    if (!engine)
        return;
    engine.run([page] {
        ScreenMetrics& metrics = screenMetrics();
        const QSize size = page->window()->size();
        if (metrics.set || size.height() <= size.width())
            return;
        const kit::ScreenMetrics insets = kit::ScreenMetrics::of(page);
        metrics = ScreenMetrics { true, size.width(), size.height(), insets.topInset, insets.bottomInset };
    });
}

QWidget* MainApp::buildWelcome()
{
    QPointer<MainApp> self(this);
    auto* welcome = new WelcomeScreen([self] {
        if (self && self->navigator_)
            self->navigator_->pop();
    });
    welcome->setProperty("walletRoute", QString::fromLatin1(WalletRoutes::kWelcome));
    return welcome;
}

QWidget* MainApp::buildHomePage(QWidget* route)
{
    recordScreenMetrics(route);
    const WalletRoutePlan plan = *WalletRoutes::plan(QString::fromLatin1(WalletRoutes::kHome));
    if (dependencies_->accountService->accountList().isEmpty()) {
        auto* intro = new IntroPage(screenPorts());
        intro->setProperty("walletRoute", plan.route.route);
        intro->setProperty("walletScreen", QStringLiteral("IntroPage"));
        return intro;
    }
    QPointer<MainApp> self(this);
    // The root page keeps its selected tab and its tab's page across the
    // provider's rebuilds: each build hands the same page a new holder.
    auto kept = std::make_shared<QPointer<QWidget>>();
    auto* provider = new WalletProvider(
        scope_, [plan, self, kept](const std::shared_ptr<const brindle::ProviderScope>&, WalletHandler& handler) {
            if (self)
                storeEnterWeb3(self, QStringLiteral("1"));
            if (!*kept) {
                WalletRoutePlan home = plan;
                home.walletHandler = &handler;
                *kept = WalletPages::build(home);
            } else
                WalletAssetScreens::homeStateChanged(*kept);
            auto* holder = new QWidget;
            auto* layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(*kept);
            holder->setProperty("walletRoute", (*kept)->property("walletRoute"));
            holder->setProperty("walletScreen", (*kept)->property("walletScreen"));
            return holder;
        });
    // The home's start, once: not awaited, they run side by side.
    provider->useEffectOnce([](const std::shared_ptr<WalletHandler>& handler) {
        [[maybe_unused]] QCoro::Task<void> a
            = logUnobserved(handler->initialise(), QStringLiteral("wallet home start"), handler);
        [[maybe_unused]] QCoro::Task<void> b
            = logUnobserved(handler->initDapp(), QStringLiteral("wallet dapp load"), handler);
        [[maybe_unused]] QCoro::Task<void> c
            = logUnobserved(handler->fetchHomeBanner(), QStringLiteral("wallet banner load"), handler);
    });
    provider->setObjectName(QStringLiteral("walletApp.home"));
    return provider;
}

void MainApp::rebuildHome()
{
    auto* home = static_cast<HomeRoute*>(navigator_ ? navigator_->home() : nullptr);
    if (!home || home != homeRoute_)
        return;
    // Asked from a screen's callback, outside the engine's dispatch: the home's provider reads its services.
    const shell::EngineRef engine = shell::EngineRef::of(this);
    if (engine)
        engine.run([home] { home->rebuild(); });
}

WalletHandler* MainApp::homeHandler() const
{
    auto* home = static_cast<HomeRoute*>(homeRoute_.data());
    auto* provider = home ? dynamic_cast<WalletProvider*>(home->page()) : nullptr;
    return provider ? &provider->handler() : nullptr;
}

QWidget* MainApp::buildRoute(const WalletRoutePlan& plan)
{
    const QString& route = plan.route.route;
    if (route == QLatin1String(WalletRoutes::kWelcome))
        return buildWelcome();
    if (route == QLatin1String(WalletRoutes::kHome))
        return new HomeRoute(this);
    if (QWidget* provider = WalletRouteProviders::build(plan, scope_, screenPorts()))
        return provider;
    return WalletPages::build(plan);
}

QWidget* MainApp::planPage(const WalletRoutePlan& plan)
{
    // Taps push outside the engine's dispatch: the routes' providers read its services.
    const shell::EngineRef engine = shell::EngineRef::of(this);
    return engine ? engine.run([&] { return buildRoute(plan); }) : buildRoute(plan);
}

QCoro::Task<QVariant> MainApp::pushNamedAndWait(QString route, RouteArguments arguments)
{
    const std::optional<WalletRoutePlan> plan = WalletRoutes::plan(route, arguments);
    if (!plan) {
        Log::warn(QStringLiteral("wallet route not found: ") + route);
        co_return QVariant();
    }
    // A page opened from a sheet or a dialog (a picker) goes over it and
    // closes back to it: pushed under it, it would be hidden.
    shell::Navigator* root = kit::CustomPop::rootNavigator(this);
    QWidget* page = planPage(*plan);
    QCoro::Task<QVariant> shown
        = root && root->overlayCount() > 0 ? shell::presentAndWait(root, page) : shell::pushAndWait(navigator_, page);
    co_return co_await std::move(shown);
}

WalletScreenPorts MainApp::screenPorts()
{
    QPointer<MainApp> self(this);
    WalletScreenPorts ports;
    ports.openRoute = [self](QString route, RouteArguments arguments) -> QCoro::Task<QVariant> {
        if (!self)
            co_return QVariant();
        co_return co_await self->pushNamedAndWait(std::move(route), std::move(arguments));
    };
    ports.hasAccount = [self] { return self && !self->dependencies_->accountService->accountList().isEmpty(); };
    ports.showHome = [self] {
        if (self)
            self->rebuildHome();
    };
    ports.savePreference = [self](QString key, QString value) {
        if (!self)
            return;
        const shell::EngineRef engine = shell::EngineRef::of(self);
        shell::detach(putStringToLocalStorage(key, value, engine.get()), QStringLiteral("[MainApp] storing ") + key);
    };
    ports.toast = [self](QString text, QVariant args) {
        if (!self)
            return;
        const shell::EngineRef engine = shell::EngineRef::of(self);
        if (engine)
            engine.run([&] { WalletEngine::current().toast()(i18n(text, args)); });
    };
    ports.privateKeyOf = [self](qint64 aaId) -> QCoro::Task<PrivateKey> {
        if (!self)
            co_return PrivateKey();
        co_return co_await accountServiceProvider(self->scope().get()).privateKeyOf(aaId);
    };
    ports.walletChainIds = [self](qint64 accountId) -> QCoro::Task<QList<qint64>> {
        QList<qint64> ids;
        if (!self)
            co_return ids;
        const shell::EngineRef engine = shell::EngineRef::of(self);
        for (const AccountAddressData& row : co_await engine.run([&] {
                 return WalletEngine::current().daoManager().accountAddressDao().getAAByAccountId(accountId);
             })) {
            if (!ids.contains(row.cId()))
                ids << row.cId();
        }
        co_return ids;
    };
    ports.replaceRoute = [self](QWidget* current, QString route, RouteArguments arguments) {
        if (!self || !self->navigator_)
            return;
        const std::optional<WalletRoutePlan> plan = WalletRoutes::plan(route, arguments);
        if (!plan) {
            Log::warn(QStringLiteral("wallet route not found: ") + route);
            return;
        }
        // A route that is not on top any more (or under a sheet) stays; the page is pushed over it.
        if (!self->navigator_->replace(current, self->planPage(*plan)))
            self->navigator_->push(self->planPage(*plan));
    };
    return ports;
}

bool MainApp::pushNamed(const QString& route, const RouteArguments& arguments)
{
    const std::optional<WalletRoutePlan> plan = WalletRoutes::plan(route, arguments);
    if (!plan) {
        Log::warn(QStringLiteral("wallet route not found: ") + route);
        return false;
    }
    QWidget* page = planPage(*plan);
    navigator_->push(page);
    if (route == QLatin1String(WalletRoutes::kWelcome))
        navigator_->setBackGuard(page, [] { return false; });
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
    homeRoute_ = nullptr;
    navigator_ = new shell::Navigator(exit, this);
    navigator_->setBackGuard(exit, [] { return false; });
    // The layout hands back the old navigator's item, which is ours to free.
    delete layout()->replaceWidget(old, navigator_);
    old->deleteLater();
}

void MainApp::install()
{
    SdkRuntime::setPresenter(
        [](QPointer<QWidget> context, std::shared_ptr<WalletDependencies> dependencies) -> QCoro::Task<void> {
            shell::Navigator* root = kit::CustomPop::rootNavigator(context);
            if (!root)
                throw WalletCoreError(QStringLiteral("MainApp: no navigator to open the wallet on"));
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
