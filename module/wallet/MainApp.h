#pragma once
// The wallet's root app: the page pushed over the finance home when the
// wallet opens. It holds the services of this opening (its scope overrides
// walletDependenciesProvider), its own navigator starting on "/welcome" over
// the home "/", and the way out through the exit screen, which pops the whole
// wallet off the finance home. Main thread only.
#include "shell/Navigator.h"
#include "wallet/RouteArguments.h"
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
    // Leaves through the exit screen in place of every wallet route.
    void exitWallet();
    WalletHandler* homeHandler() const;
    static ScreenMetrics& screenMetrics();
    // Language changes passed on to the wallet's pages.
    int languageRebuilds() const { return languageRebuilds_; }

signals:
    void left();

private:
    QWidget* buildHome();
    void rebuildForLanguage();

    std::shared_ptr<WalletDependencies> dependencies_;
    std::shared_ptr<const brindle::ProviderScope> scope_;
    QPointer<shell::Navigator> navigator_;
    QWidget* homeProvider_ = nullptr;
    int languageRebuilds_ = 0;
};
