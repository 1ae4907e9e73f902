#pragma once
// The finance engine's home: the user's USD total over the accounts chosen to
// count, the finance functions, the announcements, and the way into the
// wallet. Every page it opens is pushed with the host in full-screen mode.
// While it exists it answers the host's "onBackPressed" on the finance
// channel. Named "FinanceHomePage"; its parts "financeHome.<part>".
#include "finance/BalanceDisplayCard.h"
#include "finance/WalletEntryFlow.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace finance {

class FinanceHeader;
class MarketTabs;

class FinanceHomePage : public QWidget {
public:
    explicit FinanceHomePage(QWidget* parent = nullptr);
    ~FinanceHomePage() override;

    bool loading() const { return loading_; }
    QString totalText() const { return totalText_; }
    int refreshKey() const { return refreshKey_; }
    QString email() const { return email_; }
    BalanceDisplayCard* balanceCard() const { return card_; }
    WalletEntryFlow* walletEntry() const { return walletEntry_; }
    bool overlayShown() const;
    QString overlayText() const;

    QCoro::Task<void> loadUserData();
    QCoro::Task<void> handleScan();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Shown again (its tab chosen, the app's window back): the figures may
    // have changed meanwhile, so they are read again.
    void showEvent(QShowEvent* event) override;

private:
    void refreshBalance();
    // The card accounts' sum in USD, or nothing when the card list could not be read.
    QCoro::Task<std::optional<QString>> cardAccountBalance();
    QCoro::Task<void> openAllAccountsPage();
    // Pushes a page in full-screen mode; the result of its pop, then a
    // rebuild and, unless `reload` is false, the figures read again.
    QCoro::Task<QVariant> openPage(QWidget* page, bool reload = true);
    QCoro::Task<void> openIdTransferPage(std::optional<QString> prefillEmail);
    void openReceiveQrPage();
    void handleTransfer();
    void handleReceive();
    void afterSheet(std::function<void()> open);
    void showWeb3OpenFailedDialog(const QString& message, WalletEntryFlow::WayOn wayOn);
    void placeCard();
    void retranslate();
    QString l(const char* key) const;

    shell::EngineRef engine_;
    bool loading_ = false;
    bool shownBefore_ = false;
    int pagesOpen_ = 0; // pages pushed from here and not yet returned
    QString totalText_ = QStringLiteral("0.00");
    int refreshKey_ = 0;
    QString email_, nickname_, inviteCode_;
    int marketTab_ = 1;

    QScrollArea* scroll_;
    QVBoxLayout* column_;
    FinanceHeader* header_;
    QPointer<BalanceDisplayCard> card_;
    QVBoxLayout* cardSlot_;
    // Says, until a load succeeds, that the figures could not be read: the
    // service did not answer ("home.offline") or refused ("home.loadFailed").
    QPushButton* offline_;
    const char* noticeKey_ = "home.offline";
    void showNotice(const char* key);
    MarketTabs* marketTabs_;
    QList<QPointer<QWidget>> components_; // told of every language change
    QLabel* searchHint_;
    QLabel* placeholder_;
    QWidget* overlay_;
    QLabel* overlayText_;
    QLabel* overlayHint_;
    WalletEntryFlow* walletEntry_;
};

} // namespace finance
