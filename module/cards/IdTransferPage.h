#pragma once
// Transfer by e-mail: sends money from one of the account's balances (USDT,
// USD, HKD) to another user of the platform named by e-mail address. Loads
// the balances and the user's own address, checks the form, confirms in a
// bottom sheet and sends one transfer request per confirmation; closes with
// true after a success ("Done"). IdTransferRules makes the decisions.
// Names: "idTransfer.back", ".title", ".scan", ".spinner", ".content",
// ".balanceLabel", ".balance", ".email", ".emailScan", ".emailError",
// ".currency<i>", ".amount", ".amountError", ".all", ".quick<i>", ".confirm";
// the sheet "idTransferSheet" with ".amount", ".recipient", ".currency",
// ".fee", ".error", ".cancel", ".confirm"; the result "idTransferResult".
#include "cards/CardsUi.h"
#include "cards/IdTransferRules.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace cards {

class IdTransferPage : public CardsPage {
public:
    explicit IdTransferPage(std::optional<QString> prefillEmail = std::nullopt, QWidget* parent = nullptr);

    QCoro::Task<void> _loadData();
    void _transferAll();
    QCoro::Task<void> _submitTransfer();
    QCoro::Task<void> _openScanner();
    Decimal _currentBalance() const { return balances_.value(selected_); }

protected:
    void start() override;

private:
    struct Outcome;
    QCoro::Task<void> _showConfirmSheet(QString recipient, QString amount);
    static QCoro::Task<void> confirmInSheet(
        QPointer<IdTransferPage> self, QPointer<QWidget> sheet, QString recipient, QString currency, QString amount);
    QCoro::Task<void> _showResultDialog(QString amount, QString recipient, bool success, QString errorMsg);
    void selectCurrency(const QString& code);
    void retranslate() override;
    void render();

    shell::EngineRef engine_;
    bool loading_ = false;
    bool loadFailed_ = false;
    int failedFace_ = 0;
    QMap<QString, Decimal> balances_;
    QString ownEmail_;
    QString selected_ = QStringLiteral("USDT");
    TransferAttempt attempt_;

    QStackedWidget* body_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* balanceLabel_ = nullptr;
    QLabel* balance_ = nullptr;
    QLabel* recipientTitle_ = nullptr;
    QLabel* currencyTitle_ = nullptr;
    QLabel* amountTitle_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLabel* emailError_ = nullptr;
    QList<QPushButton*> currencyButtons_;
    QLineEdit* amount_ = nullptr;
    QLabel* amountError_ = nullptr;
    QPushButton* all_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QLabel* tipsTitle_ = nullptr;
    QList<QLabel*> tips_;
};

} // namespace cards
