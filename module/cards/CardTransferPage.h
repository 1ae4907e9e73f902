#pragma once
// The card transfer page: moves money between the user's fiat account and one
// of the user's cards, either way (a card recharge or a card withdrawal).
// Loads the cards, the selected card's detail and the fiat balances; the
// submit button opens the confirmation sheet, which sends the request and
// reports the outcome in a result dialog ("Continue" reloads the page,
// "Done" closes it). CardTransferRules makes the decisions.
// Names: "cardTransfer.back", ".title", ".spinner", ".errorMessage", ".retry",
// ".empty", ".toCard", ".toAccount", ".count", ".card<i>", ".detailSpinner",
// ".detail", ".detailHeading", ".detailWarning", ".fee", ".minimum",
// ".maximum", ".available", ".amount", ".submit"; the sheet
// "cardTransferSheet" (".from", ".to", ".amount", ".fee", ".error",
// ".cancel", ".confirm"); the result "cardTransferResult".
#include "cards/CardTransferRules.h"
#include "cards/CardsUi.h"
#include "cards/OnceBooking.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace cards {

class CardTransferPage : public CardsPage {
public:
    explicit CardTransferPage(QWidget* parent = nullptr);

    QCoro::Task<void> _loadCards();
    QCoro::Task<void> _loadFiatBalances();
    QCoro::Task<void> _loadSelectedCardDetail(QString id);
    void selectCard(int index);
    void setDirection(bool accountToCard);
    void _onSubmitTap();
    bool accountToCard() const { return accountToCard_; }
    int selectedIndex() const { return selected_; }

protected:
    void start() override;

private:
    struct Sheet;
    QCoro::Task<void> _showConfirmSheet(QString amount);
    static QCoro::Task<void> confirmInSheet(QPointer<CardTransferPage> self, QPointer<QWidget> sheet,
        bool accountToCard, QString cardId, QString amount, QString label, QString currency);
    QCoro::Task<void> _showResultDialog(
        QString amount, QString label, QString currency, bool accountToCard, bool success, QString errorMsg);
    QJsonObject currentCard() const;
    // The account a transfer of the selected card moves money from or to (a
    // card in USD: the USDT account), its balance and its name.
    QString accountCurrency() const;
    Decimal accountBalance() const;
    QString accountName() const;
    QWidget* party(QWidget* parent, const QString& name, bool account, const QString& currency, const QString& label,
        const QString& cardBalance, bool from);
    void rebuildCards();
    void retranslate() override;
    void render();

    shell::EngineRef engine_;
    OnceBooking booking_;
    bool balancesFailed_ = false;
    bool detailFailed_ = false;
    bool loading_ = true;
    bool detailLoading_ = false;
    QString error_;
    QList<QJsonObject> cards_;
    int selected_ = 0;
    QJsonObject detail_;
    bool accountToCard_ = true;
    QJsonObject userData_;

    QLabel* title_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* errorText_ = nullptr;
    QPushButton* retry_ = nullptr;
    QLabel* empty_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* directionLabel_ = nullptr;
    QPushButton* toCard_ = nullptr;
    QPushButton* toAccount_ = nullptr;
    QLabel* selectLabel_ = nullptr;
    QLabel* count_ = nullptr;
    QVBoxLayout* cardList_ = nullptr;
    QList<QPushButton*> cardTiles_;
    QWidget* detailSpinner_ = nullptr;
    QWidget* detailBox_ = nullptr;
    QLabel* detailHeading_ = nullptr;
    QLabel* detailWarning_ = nullptr;
    QLabel* feeLabel_ = nullptr;
    QLabel* fee_ = nullptr;
    QLabel* minimumLabel_ = nullptr;
    QLabel* minimum_ = nullptr;
    QLabel* maximumLabel_ = nullptr;
    QLabel* maximum_ = nullptr;
    QLabel* amountLabel_ = nullptr;
    QLabel* available_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLabel* currencySuffix_ = nullptr;
    QPushButton* submit_ = nullptr;
};

} // namespace cards
