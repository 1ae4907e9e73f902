#pragma once
// The payment step of a shop order, without widgets: follows the order's
// payment by asking the shop every 2 s (at most 120 queries per run, a refresh
// counting as one), creates a new payment on a retry, and reports every
// change. Answers are applied in the order they arrive, also after the status
// left pending (a late "SUCCESS" still succeeds). Success is only ever taken
// from the shop's answer. The amount is an exact decimal text throughout.
#include "TolvanaStatus.h"
#include "os/Timer.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace finance {

class TolvanaPaymentFlow {
public:
    static constexpr int kMaxPolls = 120;
    static constexpr qint64 kPollIntervalMs = 2000;

    struct State {
        TolvanaStatus status = TolvanaStatus::creating;
        std::optional<QString> tradeNo;
        std::optional<QString> payUrl;
        std::optional<QString> message; // the error view's text
        int pollCount = 0;
        bool querying = false;
        QString lastQueryTime;
        std::optional<QString> lastResult;
    };

    // onChange runs after every change of the state; onSuccess once a payment
    // is known to have succeeded (the page then waits 500 ms and hands over).
    TolvanaPaymentFlow(QString orderId, QString amount, QString currency, shell::EngineRef engine,
        std::function<void()> onChange, std::function<void()> onSuccess);
    ~TolvanaPaymentFlow();

    // Follows the order: status pending, polling from 0.
    void start();
    // Stops polling for good (the page closes).
    void stop();

    QCoro::Task<void> _queryPaymentStatus();
    QCoro::Task<void> _refreshStatus() { return _queryPaymentStatus(); }
    QCoro::Task<void> _createPayment();

    const State& state() const { return state_; }
    // The pay address the order came with, for the copy box before any retry.
    void holdPayUrl(const QString& url);
    bool isPolling() const { return timer_.isActive(); }
    QString orderId() const { return orderId_; }
    QString amount() const { return amount_; }
    QString currency() const { return currency_; }

    // The amount with exactly two decimals (half away from zero): 12.5 -> "12.50".
    static QString amountText(const QString& amount);
    // "HH:mm:ss".
    static QString _formatTime(const QDateTime& time);

private:
    void _startPolling();
    void changed();
    void succeeded();
    // The upper-case status of a good query answer ("code" the number 0 and a
    // "data" object); nothing for a bad one.
    static std::optional<QString> statusOf(const QJsonObject& body, bool* good);

    QString orderId_;
    QString amount_;
    QString currency_;
    shell::EngineRef engine_;
    std::function<void()> onChange_;
    std::function<void()> onSuccess_;
    State state_;
    Timer timer_;
    bool stopped_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace finance
