#pragma once
// The pages the wallet's routes build. The wallet screens themselves are not
// part of this build yet: their routes show an empty page named after the
// route. The unavailable page and the privacy policy are built here.
#include "shell/TranslatedPage.h"
#include "wallet/WalletRoutes.h"

#include <QWidget>

class QLabel;
class WalletHandler;

// A plain page with a top bar titled `title` and a centred message; both are
// shown as given, untranslated.
class UnavailablePage : public QWidget {
public:
    // The same text in every language.
    static QString defaultMessage();
    UnavailablePage(const QString& title, const QString& message = defaultMessage(), QWidget* parent = nullptr);
};

// The built-in privacy policy, shown unchanged.
class PrivacyPolicyPage : public shell::TranslatedPage<QWidget> {
public:
    explicit PrivacyPolicyPage(QWidget* parent = nullptr);
    static QString policyText();

protected:
    void retranslate() override;

private:
    QWidget* bar_ = nullptr;
};

struct WalletPages {
    // The page of a planned route. Routes pushed with arguments of another
    // shape show an error view naming the problem.
    static QWidget* build(const WalletRoutePlan& plan);
    // The object name of a route's page: "wallet" followed by the route
    // ("wallet/" for the home, "wallet/transfer", ...).
    static QString pageName(const QString& route) { return QStringLiteral("wallet") + route; }
    // The flash-swap and cross-chain page over the home's handler, its routes loading.
    static QWidget* buildBridgePage(WalletHandler* walletHandler);
    // The transaction detail over the engine's chain access and database.
    static QWidget* buildTranInfoPage(const WalletRoutePlan& plan);
    // The root screen with its four tabs over the home's handler.
    static QWidget* buildMainPage(WalletHandler* walletHandler);
};
