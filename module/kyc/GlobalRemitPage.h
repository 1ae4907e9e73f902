#pragma once
// The global remittance wizard: step 0 the payout currency and the amount
// the receiver gets (rate, fee, limits and the USD payment), step 1 the
// sender, step 2 the receiver with the confirmation and the order, step 3
// success. The decisions are GlobalRemitModel's; rate queries wait for a
// 300 ms pause in typing. Named "remit.<part>".
#include "api/ApiReply.h"
#include "kyc/GlobalRemitModel.h"
#include "os/Timer.h"
#include "shell/ShellContext.h"
#include "shell/TranslatedPage.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace kyc {

class GlobalRemitPage : public shell::TranslatedPage<> {
public:
    explicit GlobalRemitPage(QWidget* parent = nullptr);
    ~GlobalRemitPage() override;

    int step() const { return step_; }
    bool loadFailed() const { return loadFailed_; }
    bool isLoading() const { return loading_; }
    bool isCalculating() const { return calculating_; }
    bool isSubmitting() const { return submitting_; }
    const GlobalRemitModel& model() const { return model_; }
    QString balance() const { return balance_; }

    // The wizard's flag of a payout currency; the white flag for others.
    static QString getCurrencyFlag(const QString& code);

private:
    void retranslate() override;
    void refresh();
    QString lang() const;
    QString text(const QString& key, const QString& code = {}, const QString& value = {}) const;
    QCoro::Task<void> loadData();
    QCoro::Task<shellapi::ApiReply> rateQuery();
    QCoro::Task<void> loadExchangeRate();
    QCoro::Task<void> fetchExchangeRateAndCalculate(QString text, int sequence);
    QCoro::Task<void> openCurrencySelector();
    QCoro::Task<void> openPartySelector(bool isSender);
    QCoro::Task<void> openAddParty(bool isSender);
    QCoro::Task<void> pushPartyPage(bool isSender, bool addForm);
    QCoro::Task<void> nextStep();
    void previousStep();
    QCoro::Task<bool> showConfirmDialog();
    QCoro::Task<void> submitTransaction();
    void onAmountChanged(const QString& text);
    void showError(const QString& message);
    void showInstructions();
    void openHistory();

    shell::EngineRef engine_ = shell::EngineRef::current();
    GlobalRemitModel model_;
    QList<QJsonObject> currencies_;
    QString balance_ = QStringLiteral("0.00");
    QString transferOption_ = QStringLiteral("bank_transfer");
    int step_ = 0;
    bool loading_ = false;
    bool loadFailed_ = false;
    int failedFace_ = 0;
    // Counts the rate queries: only the newest one's answer is applied.
    int rateRound_ = 0;
    bool calculating_ = false;
    bool submitting_ = false;
    std::unique_ptr<Timer> debounce_;

    QLabel* title_;
    QPushButton* guide_;
    QPushButton* history_;
    QList<QLabel*> circles_;
    QList<QWidget*> joins_;
    QStackedWidget* stack_;
    QLabel* selectLabel_;
    QLabel* balanceLabel_;
    QLabel* exchangeLabel_;
    QPushButton* currency_;
    QLabel* amountLabel_;
    QLineEdit* amount_;
    QWidget* calcSpinner_;
    QPushButton* optionBank_;
    QPushButton* optionGlobal_;
    QLabel* rate_;
    QLabel* fee_;
    QWidget* limitRow_;
    QLabel* limit_;
    QLabel* payment_;
    QList<QLabel*> rowLabels_;
    QList<QLabel*> summaryTitle_, summaryGets_, summaryPayment_, partyLabel_, partyHint_;
    QList<QPushButton*> party_, addParty_;
    QLabel* successTitle_;
    QLabel* successText_;
    QPushButton* previous_;
    QPushButton* next_;
    QPushButton* done_;
    QWidget* nextSpinner_;
};

} // namespace kyc
