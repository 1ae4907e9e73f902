#include "TolvanaPaymentFlow.h"

#include "api/ApiService.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace finance {
namespace {

const QString kSuccess = QStringLiteral("SUCCESS");
const QString kFailed = QStringLiteral("FAILED");

QCoro::Task<shellapi::ApiReply> query(
    const shell::EngineRef& engine, const QString& orderId, std::optional<QString> tradeNo)
{
    return engine.run([&] { return shellapi::ApiService::instance().queryTolvanaPayment(orderId, tradeNo); });
}

// A text field of "data", or nothing; false in *isText when present but not a text.
std::optional<QString> textField(const QJsonObject& data, const char* key, const char* other, bool* isText)
{
    QJsonValue value = data.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        value = data.value(QLatin1String(other));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString()) {
        *isText = false;
        return std::nullopt;
    }
    return value.toString();
}

} // namespace

TolvanaPaymentFlow::TolvanaPaymentFlow(QString orderId, QString amount, QString currency, shell::EngineRef engine,
    std::function<void()> onChange, std::function<void()> onSuccess)
    : orderId_(std::move(orderId))
    , amount_(std::move(amount))
    , currency_(std::move(currency))
    , engine_(std::move(engine))
    , onChange_(std::move(onChange))
    , onSuccess_(std::move(onSuccess))
{
    timer_.setCallback([this] { _queryPaymentStatus(); });
}

void TolvanaPaymentFlow::holdPayUrl(const QString& url)
{
    if (url.isEmpty())
        return;
    state_.payUrl = url;
    changed();
}

TolvanaPaymentFlow::~TolvanaPaymentFlow()
{
    *alive_ = false;
    timer_.stop();
}

QString TolvanaPaymentFlow::amountText(const QString& amount)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(?:\\.(\\d*))?$"));
    const auto match = pattern.match(amount.trimmed());
    if (!match.hasMatch())
        return QStringLiteral("0.00");
    QString whole = match.captured(1);
    const QString fraction = match.captured(2).leftJustified(3, QLatin1Char('0'));
    int cents = fraction.left(2).toInt();
    if (fraction.at(2) >= QLatin1Char('5'))
        ++cents;
    if (cents == 100) {
        cents = 0;
        // Carry into the whole part, digit by digit (it may exceed any integer type).
        int i = whole.size() - 1;
        for (; i >= 0 && whole.at(i) == QLatin1Char('9'); --i)
            whole[i] = QLatin1Char('0');
        if (i < 0)
            whole.prepend(QLatin1Char('1'));
        else
            whole[i] = QChar(whole.at(i).unicode() + 1);
    }
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    return whole + QLatin1Char('.') + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

QString TolvanaPaymentFlow::_formatTime(const QDateTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

void TolvanaPaymentFlow::changed()
{
    if (onChange_)
        onChange_();
}

void TolvanaPaymentFlow::succeeded()
{
    timer_.stop();
    state_.status = TolvanaStatus::success;
    changed();
    if (onSuccess_)
        onSuccess_();
}

void TolvanaPaymentFlow::start()
{
    state_.status = TolvanaStatus::pending;
    changed();
    _startPolling();
}

void TolvanaPaymentFlow::stop()
{
    stopped_ = true;
    timer_.stop();
}

void TolvanaPaymentFlow::_startPolling()
{
    if (stopped_)
        return;
    timer_.stop();
    state_.pollCount = 0;
    timer_.start(kPollIntervalMs, true);
}

std::optional<QString> TolvanaPaymentFlow::statusOf(const QJsonObject& body, bool* good)
{
    const QJsonValue code = body.value(QStringLiteral("code"));
    const QJsonValue data = body.value(QStringLiteral("data"));
    // Only the number 0 is the shop's success; "0" as a text is a bad answer.
    *good = code.isDouble() && code.toDouble() == 0 && data.isObject();
    if (!*good)
        return std::nullopt;
    const QJsonValue status = data.toObject().value(QStringLiteral("status"));
    if (status.isString())
        return status.toString().toUpper();
    if (status.isDouble())
        return QString::number(status.toDouble());
    return std::nullopt;
}

QCoro::Task<void> TolvanaPaymentFlow::_queryPaymentStatus()
{
    auto alive = alive_;
    if (state_.pollCount >= kMaxPolls) {
        timer_.stop();
        state_.status = TolvanaStatus::failed;
        state_.message = shell::S().text(QStringLiteral("finance.pay.timeout"));
        state_.querying = false;
        changed();
        co_return;
    }
    ++state_.pollCount;
    state_.querying = true;
    state_.lastQueryTime = _formatTime(Clock::current().now());
    changed();
    if (!engine_)
        co_return;
    const shellapi::ApiReply reply = co_await query(engine_, orderId_, state_.tradeNo);
    if (!*alive || stopped_)
        co_return;
    if (!reply.ok) {
        Log::warn(QStringLiteral("查询支付状态失败: ") + reply.error);
        state_.querying = false;
        state_.lastResult = shell::S().text(QStringLiteral("finance.pay.networkError"));
        changed();
        co_return;
    }
    bool good = false;
    const std::optional<QString> status = statusOf(reply.body, &good);
    state_.querying = false;
    if (!good) {
        state_.lastResult = shell::S().text(QStringLiteral("finance.pay.queryFailed"));
        changed();
        co_return;
    }
    state_.lastResult = status;
    changed();
    Log::info(QStringLiteral("【支付查询】第%1次 状态: %2")
            .arg(state_.pollCount)
            .arg(status.value_or(QStringLiteral("null"))));
    if (status == kSuccess) {
        succeeded();
    } else if (status == kFailed) {
        timer_.stop();
        state_.status = TolvanaStatus::failed;
        state_.message = shell::S().text(QStringLiteral("finance.pay.failed"));
        changed();
    }
}

QCoro::Task<void> TolvanaPaymentFlow::_createPayment()
{
    auto alive = alive_;
    state_.status = TolvanaStatus::creating;
    changed();
    if (!engine_)
        co_return;
    // The earlier payment may have gone through meanwhile (after a time-out,
    // say): ask once more before paying again, so an order is never paid twice.
    const shellapi::ApiReply before = co_await query(engine_, orderId_, state_.tradeNo);
    if (!*alive || stopped_)
        co_return;
    bool good = false;
    if (before.ok && statusOf(before.body, &good) == kSuccess && good) {
        state_.lastResult = kSuccess;
        succeeded();
        co_return;
    }
    const shellapi::ApiReply reply = co_await engine_.run(
        [this] { return shellapi::ApiService::instance().createTolvanaPayment(orderId_, amount_, currency_); });
    if (!*alive || stopped_)
        co_return;
    const auto failed = [this](const QString& why) {
        Log::warn(QStringLiteral("创建Tolvana支付失败: ") + why);
        state_.status = TolvanaStatus::error;
        state_.message = shell::S().text(QStringLiteral("finance.pay.createFailedRetry"));
        changed();
    };
    if (!reply.ok) {
        failed(reply.error);
        co_return;
    }
    const QJsonValue code = reply.body.value(QStringLiteral("code"));
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    if (!(code.isDouble() && code.toDouble() == 0) || !data.isObject()) {
        // A refusal says why in its message, whatever else its data holds.
        const QString msg = reply.body.value(QStringLiteral("msg")).toString();
        state_.status = TolvanaStatus::error;
        state_.message = msg.isEmpty() ? shell::S().text(QStringLiteral("finance.pay.createFailed")) : msg;
        changed();
        co_return;
    }
    bool texts = true;
    const std::optional<QString> tradeNo = textField(data.toObject(), "trade_no", "tradeNo", &texts);
    const std::optional<QString> payUrl = textField(data.toObject(), "pay_url", "payUrl", &texts);
    if (!texts) {
        // text-check: allow (log text)
        failed(QStringLiteral("支付单号或链接不是文本"));
        co_return;
    }
    state_.tradeNo = tradeNo;
    state_.payUrl = payUrl;
    if (data.toObject().value(QStringLiteral("status")).toString().toUpper() == kSuccess) {
        succeeded();
        co_return;
    }
    state_.status = TolvanaStatus::pending;
    changed();
    _startPolling();
}

} // namespace finance
