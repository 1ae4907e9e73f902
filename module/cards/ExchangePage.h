#pragma once
// The currency exchange page: the user converts between the USDT, USD and HKD
// balances of the account. It shows the balances, quotes the rate of the
// chosen pair (silently on opening and on a change of the pair, with feedback
// from the refresh pill), estimates the amount received as the user types,
// asks the back end for a trial preview, and books the exchange only when
// the user confirms it in the confirmation sheet. Pushed without arguments;
// yields no result. Widgets are named "exchange.<part>", the sheet's
// "exchangeSheet.<part>" and the result dialog's "exchangeResult.<part>".
#include "cards/ExchangeQuote.h"
#include "cards/OnceBooking.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kit {
class Spinner;
}

namespace cards {

class ExchangePage : public QWidget {
public:
    explicit ExchangePage(QWidget* parent = nullptr);
    ~ExchangePage() override;

    const ExchangeQuote& quote() const { return quote_; }
    bool balancesLoading() const { return balancesLoading_; }
    bool balancesFailed() const { return balancesFailed_; }
    bool refreshing() const { return refreshing_; }
    bool rateUpdated() const { return rateUpdated_; }
    std::optional<QString> rateError() const { return rateError_; }
    bool trialRunning() const { return trialRunning_; }

    QCoro::Task<void> loadData();
    // Books the confirmed exchange at most once across the page's sheets.
    OnceBooking& booking() { return booking_; }
    QCoro::Task<void> fetchExchangeRate(bool showFeedback = false);

    // What the confirmation sheet closes with.
    struct Outcome {
        bool success = false;
        QString toAmount;
        QString rate;
        QString error;
    };

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> submitExchange();
    QCoro::Task<void> changePair(std::function<void()> change);
    QCoro::Task<void> showResult(QString amount, Outcome outcome);
    void render();
    void fillWheel(QVBoxLayout* wheel, bool fromSide);
    void scheduleClear(qint64 delayMs, bool updatedMark);

    shell::EngineRef engine_;
    ExchangeQuote quote_;
    OnceBooking booking_;
    bool balancesLoading_ = true;
    bool balancesFailed_ = false;
    bool refreshing_ = false;
    bool rateUpdated_ = false;
    std::optional<QString> rateError_;
    bool trialRunning_ = false;
    int feedbackRound_ = 0;
    quint64 timer_ = 0;

    QLabel* title_;
    QVBoxLayout* fromWheel_;
    QVBoxLayout* toWheel_;
    QLabel* rateLine_;
    QPushButton* refresh_;
    kit::Spinner* refreshSpinner_;
    QLabel* rateErrorLabel_;
    QLabel* convertLabel_;
    QLineEdit* amount_;
    QLabel* fromBalanceLabel_;
    QLabel* fromBalance_;
    QLabel* receiveLabel_;
    QLabel* expected_;
    QLabel* toBalanceLabel_;
    QLabel* toBalance_;
    QLabel* warningTitle_;
    QLabel* warningText_;
    QPushButton* submit_;
    QWidget* scroll_;
    QWidget* bottom_;
    QWidget* failed_;
};

} // namespace cards
