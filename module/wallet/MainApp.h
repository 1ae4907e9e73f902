#pragma once
// The wallet's root app: the page pushed over the finance home when the
// wallet opens. It holds the services of this opening (its scope overrides
// walletDependenciesProvider), its own navigator starting on "/welcome" over
// the home "/", and the way out through the exit screen, which pops the whole
// wallet off the finance home. Main thread only.
#include "shell/Navigator.h"
#include "wallet/RouteArguments.h"
#include "wallet/WalletRoutes.h"
#include "wallet/l10n/LocalizationsRegistry.h"
#include "wallet/screenutils/WalletScreenPorts.h"
#include "wallet/service/sdk/WalletDependencies.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class WalletHandler;

class MainApp : public QWidget {
    Q_OBJECT
public:
    // The screen metrics the home route records once, from its first portrait build.
    struct ScreenMetrics {
        bool set = false;
        int width = 0, height = 0, topInset = 0, bottomInset = 0;
    };

    MainApp(std::shared_ptr<WalletDependencies> dependencies, QWidget* parent = nullptr);
    ~MainApp() override;

    // Makes this engine's openings present the wallet's root app over the
    // finance home's navigator, ending when the user leaves the wallet.
    static void install();

    const std::shared_ptr<const brindle::ProviderScope>& scope() const { return scope_; }
    shell::Navigator* navigator() const { return navigator_; }
    // Pushes a route of the table; false for a name the table does not have.
    bool pushNamed(const QString& route, const RouteArguments& arguments = {});
    // Pushes a route of the table and yields the value it is closed with
    // (invalid when none, or at once for a name the table does not have).
    QCoro::Task<QVariant> pushNamedAndWait(QString route, RouteArguments arguments = {});
    // What the wallet's screens ask of this app: routes, accounts, the home, preferences.
    WalletScreenPorts screenPorts();
    // The page a route of the table builds (a fresh one on every call).
    QWidget* buildRoute(const WalletRoutePlan& plan);
    // Builds the home at the bottom of the wallet's navigator again from its
    // route: the intro page or the home, whichever the accounts call for now.
    void rebuildHome();
    // Leaves through the exit screen in place of every wallet route.
    void exitWallet();
    WalletHandler* homeHandler() const;
    static ScreenMetrics& screenMetrics();
    // The home route's record of the screen: the first portrait size and its
    // insets; landscape sizes and later calls change nothing.
    static void recordScreenMetrics(const QWidget* page);
    // Language changes passed on to the wallet's pages.
    int languageRebuilds() const { return languageRebuilds_; }
    // The text loaders handed to the UI layer (the wallet's catalogue loader;
    // the toolkit's own loaders have no stand-in here) and the texts they
    // loaded for the wallet locale.
    const LocalizationsRegistry& localizations() const { return localizations_; }

signals:
    void left();

private:
    friend class HomeRoute;
    QWidget* buildHomePage(QWidget* route);
    QWidget* buildWelcome();
    void rebuildForLanguage();
    QWidget* planPage(const WalletRoutePlan& plan);

    std::shared_ptr<WalletDependencies> dependencies_;
    std::shared_ptr<const brindle::ProviderScope> scope_;
    QPointer<shell::Navigator> navigator_;
    QPointer<QWidget> homeRoute_;
    int languageRebuilds_ = 0;
    LocalizationsRegistry localizations_;
};
