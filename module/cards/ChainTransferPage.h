#pragma once
// The chain transfer page: withdraws USDT from the account to an address on
// a blockchain. Loads the user's e-mail and USDT balance, lets the user pick
// the network, enter or paste the recipient (or take one of the remembered
// addresses), the amount and the e-mail code, checks them
// (ChainTransferRules; the address is checked against its chain before any
// request), confirms in a dialog and sends the withdrawal; a success stores
// the address in the history and closes the page with true.
// Names: "chainTransfer.back", ".title", ".info", ".history", ".network",
// ".address", ".addressError", ".historyButton", ".historyBadge", ".paste",
// ".balance", ".amount", ".max", ".feeLine", ".belowMin", ".amountError",
// ".email", ".code", ".getCode", ".codeError", ".confirm"; the network sheet
// "chainNetworks" (".row<i>"), the history sheet "addressHistory" (".row<i>",
// ".delete<i>", ".clearAll", ".empty"), its dialog "addressHistoryClear"
// (".cancel", ".confirm"), the instructions "chainInstructions" and the
// confirmation "chainConfirm" (".network", ".address", ".amount", ".fee",
// ".arrival", ".cancel", ".confirm").
#include "cards/CardsUi.h"
#include "cards/ChainTransferRules.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QStackedWidget;
class QLineEdit;
class QPushButton;

namespace cards {

class HighlightAddressField;

class ChainTransferPage : public CardsPage {
public:
    static inline const QString kHistoryKey = QStringLiteral("chain_transfer_address_history");

    explicit ChainTransferPage(QWidget* parent = nullptr);

    QCoro::Task<void> _loadData();
    QCoro::Task<void> _loadAddressHistory();
    QCoro::Task<void> _saveAddressToHistory(QString address);
    QCoro::Task<void> _deleteAddressFromHistory(QString address);
    void _fillAllAmount();
    QCoro::Task<void> _submitTransfer();
    QCoro::Task<void> _sendCaptcha();
    QCoro::Task<void> _doTransfer();
    void _paste();
    QStringList addressHistory() const { return history_; }
    QString selectedNetworkId() const { return networkId_; }

protected:
    void start() override;

private:
    QString t(const char* key) const;
    QCoro::Task<std::optional<bool>> _showTransferConfirmDialog(Decimal amount);
    QCoro::Task<void> _showNetworkPicker();
    QCoro::Task<void> _showAddressHistorySheet();
    QCoro::Task<void> _openTransferInstructions();
    QCoro::Task<void> writeHistory(QStringList history, QString failureLog);
    void fillHistorySheet(QWidget* sheet);
    static QCoro::Task<void> removeFromSheet(
        QPointer<ChainTransferPage> self, QPointer<QWidget> sheet, QString address);
    static QCoro::Task<void> clearHistory(QPointer<ChainTransferPage> self, QPointer<QWidget> sheet);
    void notice(const QString& text);
    void retranslate() override;
    void render();

    shell::EngineRef engine_;
    QString networkId_ = QStringLiteral("bsc");
    Decimal balance_;
    QStackedWidget* body_ = nullptr;
    int failedFace_ = 0;
    std::optional<QString> email_;
    QStringList history_;
    bool submitting_ = false;
    bool sendingCode_ = false;

    QLabel* title_ = nullptr;
    QPushButton* info_ = nullptr;
    QPushButton* historyNotice_ = nullptr;
    QLabel* coinLabel_ = nullptr;
    QLabel* networkLabel_ = nullptr;
    QLabel* networkName_ = nullptr;
    QLabel* networkDesc_ = nullptr;
    QLabel* addressLabel_ = nullptr;
    HighlightAddressField* address_ = nullptr;
    QLabel* addressError_ = nullptr;
    QPushButton* historyButton_ = nullptr;
    QLabel* historyBadge_ = nullptr;
    QPushButton* paste_ = nullptr;
    QLabel* amountLabel_ = nullptr;
    QLabel* minimumHint_ = nullptr;
    QLabel* availWord_ = nullptr;
    QLabel* balanceText_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QPushButton* max_ = nullptr;
    QLabel* feeLine_ = nullptr;
    QLabel* belowMin_ = nullptr;
    QLabel* amountError_ = nullptr;
    QLabel* codeLabel_ = nullptr;
    QLabel* emailLine_ = nullptr;
    QLineEdit* code_ = nullptr;
    QPushButton* getCode_ = nullptr;
    QLabel* codeError_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

} // namespace cards
