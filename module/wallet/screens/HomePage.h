#pragma once
// The wallet root's first tab ("walletHome"): the header with the settings
// button ("walletHome.settings"), the chain filter ("walletHome.chain") and
// the way out ("walletHome.exit"); the wallet's name ("walletHome.wallet")
// and total value ("walletHome.total"); the action card ("walletHome.scan",
// ".send", ".receive", ".records"); the banners; the search
// ("walletHome.search") with the token management entry
// ("walletHome.tokens"); and the asset list ("walletHome.assets"), one row
// per coin, pulled down to reload the balances. It draws the home handler's
// state and calls refresh() again whenever that state changes. Main thread.
#include "shell/TranslatedPage.h"
#include "wallet/screens/HomePageLogic.h"
#include "wallet/screenutils/PortsCheck.h"
#include "wallet/screenutils/WalletScreenPorts.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class ChainService;
class QPushButton;
class HomeAssetDelegate;
class HomeAssetModel;
class HomeBanner;
class QLabel;
class QLineEdit;
class QListView;
class SelectedTab;
class WalletHandler;

class HomePage : public shell::TranslatedPage<QWidget> {
    Q_OBJECT
public:
    struct Ports {
        WalletScreenPorts screen;
        ChainService* chains = nullptr;
        SelectedTab* selectedTab = nullptr;
        // Leaves the wallet through its exit screen.
        std::function<void()> exitWallet;
        // The scanner; the platform's camera page unless replaced.
        std::function<QCoro::Task<QString>(QWidget* context)> scan;
        HomePageLogic::AddressCheck isValidAddress;
        // Shows the chain tag beside each symbol (the development environment).
        bool showChainTag = false;
        // The ports the page calls without a fallback of its own, left empty.
        QStringList unwired() const
        {
            return PortsCheck()
                .within("screen", screen.unwired())("chains", chains)("selectedTab", selectedTab)(
                    "exitWallet", exitWallet)("scan", scan)("isValidAddress", isValidAddress)
                .unwired();
        }
    };

    HomePage(WalletHandler& handler, Ports ports, QWidget* parent = nullptr);

    // Draws the handler's state again.
    void refresh();
    HomeAssetModel* model() const { return model_; }
    QListView* list() const { return list_; }
    HomeBanner* banner() const { return banner_; }

    // The actions of the page's controls, each started without waiting.
    void openSettings();
    void pickChain();
    void openWalletManager();
    void scan();
    // Opens the WalletConnect page on a scanned connection text.
    void openWalletConnect(const QString& uri);
    void send();
    void receive();
    void openTokens();
    void openRow(int row);
    void openBanner(int index);

protected:
    void retranslate() override;

private:
    static QCoro::Task<void> pickChainFlow(QPointer<HomePage> self);
    static QCoro::Task<void> settingsFlow(QPointer<HomePage> self);
    static QCoro::Task<void> walletManagerFlow(QPointer<HomePage> self);
    static QCoro::Task<void> scanFlow(QPointer<HomePage> self);
    static QCoro::Task<void> sendFlow(QPointer<HomePage> self);
    static QCoro::Task<void> receiveFlow(QPointer<HomePage> self);
    static QCoro::Task<void> thenFetch(QPointer<HomePage> self, QString route, RouteArguments arguments);
    // The picker's chain ids: the account's chains in order, -1 first.
    static QCoro::Task<QList<qint64>> chainIds(QPointer<HomePage> self, bool dropUnknown);
    // Opens the transfer of the chosen coin (with the scanned recipient);
    // false when the wallet has no address or chain for it.
    bool openTransfer(const std::shared_ptr<MutilChainAssetBean>& entry, const std::optional<QString>& scanned);
    ChainMap chainMap() const;
    std::shared_ptr<ChainBean> chainOf(qint64 cId) const;
    void build();
    void fillRows();

    WalletHandler& handler_;

public:
    // What it was given, for the checks that the app wires every port it calls.
    const Ports& ports() const { return ports_; }

private:
    Ports ports_;
    QWidget* chainButton_ = nullptr;
    QWidget* chainIcon_ = nullptr;
    QWidget* avatar_ = nullptr;
    QLabel* walletName_ = nullptr;
    QLabel* total_ = nullptr;
    // Says that the chains could not be read, so the amounts are the last
    // ones read; a tap reads them again.
    QPushButton* unread_ = nullptr;
    QLabel* exitText_ = nullptr;
    QList<QLabel*> actionLabels_;
    QWidget* bannerHolder_ = nullptr;
    HomeBanner* banner_ = nullptr;
    QLineEdit* search_ = nullptr;
    HomeAssetModel* model_ = nullptr;
    HomeAssetDelegate* delegate_ = nullptr;
    QListView* list_ = nullptr;
    QString shownChainIcon_;
    QString shownAvatar_;
    bool chainShown_ = false;
};
