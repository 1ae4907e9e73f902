#pragma once
// The card recharge page: tops up one card from the account balance. The user
// types an amount or takes all that the balance pays for, sees the fee and
// the amount that reaches the card, confirms in a bottom sheet, and the page
// sends one card recharge request; it closes with true after a success.
// Opened with the card's record (as the card list delivers it, with
// "_original_id" added by the my-cards page). CardRechargeRules decides.
// Texts are fixed Chinese. Names: "cardRecharge.back", ".title", ".amount",
// ".fillAll", ".balance", ".arrival", ".fee", ".confirm"; the sheet
// "cardRechargeSheet" (".arrival", ".fee", ".rate", ".back", ".confirm");
// the success dialog "cardRechargeSuccess" (".confirm").
#include "cards/CardRechargeRules.h"
#include "cards/CardsUi.h"
#include "cards/OnceBooking.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cards {

class CardRechargePage : public CardsPage {
public:
    explicit CardRechargePage(QJsonObject card, QWidget* parent = nullptr);

    QCoro::Task<void> _loadAccountBalance();
    void _fillAllBalance();
    QCoro::Task<void> _confirmRecharge();
    QCoro::Task<void> _submitRecharge(Decimal amount);
    Decimal balance() const { return balance_; }
    const CardRechargeRules& rules() const { return rules_; }

protected:
    void start() override;

private:
    QString t(const char* key) const;
    QCoro::Task<bool> _showConfirmDialog(Decimal amount);
    QCoro::Task<void> _showSuccessDialog();
    void render();

    shell::EngineRef engine_;
    CardRechargeRules rules_;
    Decimal balance_;
    bool submitting_ = false;
    QWidget* content_ = nullptr;
    QWidget* failed_ = nullptr;
    OnceBooking booking_;

    QLineEdit* amount_ = nullptr;
    QLabel* balanceLine_ = nullptr;
    QLabel* arrival_ = nullptr;
    QLabel* feeLine_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

} // namespace cards
