#include "finance/StatementState.h"

#include "api/ApiReply.h"
#include "finance/FinanceAmount.h"
#include "os/JsonRead.h"
#include "shell/AppStrings.h"

namespace finance {
namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

std::optional<QDate> dateOf(const QString& text)
{
    const QDate date = QDate::fromString(text, kDateFormat);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

StatementRow StatementRow::fromJson(const QJsonObject& row)
{
    StatementRow out;
    const QJsonValue direction = row.value(QStringLiteral("outorin"));
    out.income = direction.isDouble() && direction.toDouble() == 1.0;
    const QJsonValue describe = row.value(QStringLiteral("describe"));
    out.describe = describe.isString() ? describe.toString() : QString();
    const QJsonValue amount = row.value(QStringLiteral("amount"));
    out.amountText = amount.isUndefined() || amount.isNull()
        ? QStringLiteral("0")
        : JsonRead::text(amount, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools).value_or(QStringLiteral("0"));
    const QString created = row.value(QStringLiteral("create_time")).toString();
    out.time = created.size() >= 16 ? created.mid(5, 11) : created;
    const QJsonValue cashtype = row.value(QStringLiteral("cashtype"));
    out.cashtype = cashtype.isUndefined() || cashtype.isNull()
        ? QStringLiteral("USDT")
        : JsonRead::text(cashtype, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
              .value_or(QStringLiteral("0"));
    return out;
}

StatementOutcome StatementOutcome::of(const shellapi::ApiReply& reply)
{
    StatementOutcome out;
    if (!reply.ok) {
        out.kind = thrown;
        out.message = reply.error;
        return out;
    }
    const QJsonValue code = reply.body.value(QStringLiteral("code"));
    const QJsonValue data = reply.body.value(QStringLiteral("data"));
    if (code.isDouble() && code.toDouble() == 200.0 && data.isArray()) {
        out.kind = success;
        out.rows = data.toArray();
        return out;
    }
    out.kind = notSuccess;
    const QJsonValue msg = reply.body.value(QStringLiteral("msg"));
    out.message = msg.isString() ? msg.toString() : QString();
    return out;
}

void StatementState::startFullLoad()
{
    loading_ = true;
    channelLoading_ = true;
    error_.reset();
}

void StatementState::failFullLoad(const QString& error)
{
    error_ = shell::S().text(QStringLiteral("finance.statement.loadFailedWith")) + error;
    loading_ = false;
    channelLoading_ = false;
}

void StatementState::setPreset(int index, const QDateTime& now)
{
    if (index < all || index > last30Days)
        return;
    timeIndex_ = index;
    const QString todayText = now.date().toString(kDateFormat);
    switch (index) {
    case all:
        beginDate_.clear();
        endDate_.clear();
        break;
    case today:
        beginDate_ = endDate_ = todayText;
        break;
    case last7Days:
        beginDate_ = now.addSecs(-518'400).date().toString(kDateFormat);
        endDate_ = todayText;
        break;
    case last30Days:
        beginDate_ = now.addSecs(-2'505'600).date().toString(kDateFormat);
        endDate_ = todayText;
        break;
    }
}

bool StatementState::setCustomRange(const QDate& start, const QDate& end, const QDate& today)
{
    if (!start.isValid() || !end.isValid() || start > end || end > today)
        return false;
    timeIndex_ = custom;
    beginDate_ = start.toString(kDateFormat);
    endDate_ = end.toString(kDateFormat);
    return true;
}

std::optional<QDate> StatementState::beginAsDate() const
{
    return dateOf(beginDate_);
}

std::optional<QDate> StatementState::endAsDate() const
{
    return dateOf(endDate_);
}

QString StatementState::customChipText() const
{
    if (timeIndex_ != custom || beginDate_.isEmpty() || endDate_.isEmpty())
        return {};
    return beginDate_.mid(5) + QStringLiteral(" ~ ") + endDate_.mid(5);
}

void StatementState::refresh()
{
    rows_.clear();
    page_ = 1;
    more_ = true;
}

StatementRequest StatementState::request(int page) const
{
    return { page, generation_, channel_, beginDate_, endDate_ };
}

StatementRequest StatementState::startFirstPage()
{
    loading_ = true;
    ++generation_;
    return request(1);
}

bool StatementState::finishFirstPage(const StatementRequest& request, const StatementOutcome& outcome)
{
    if (request.generation != generation_)
        return false;
    switch (outcome.kind) {
    case StatementOutcome::success:
        // An earlier failure no longer holds: this answer is what there is.
        error_.reset();
        rows_.clear();
        for (const QJsonValue& row : outcome.rows)
            rows_.append(StatementRow::fromJson(row.toObject()));
        page_ = 1;
        more_ = outcome.rows.size() >= kPageSize;
        break;
    case StatementOutcome::notSuccess:
        error_ = outcome.message.isEmpty() ? shell::S().text(QStringLiteral("finance.statement.loadFailed"))
                                           : outcome.message;
        break;
    case StatementOutcome::thrown:
        error_ = shell::S().text(QStringLiteral("finance.statement.networkError")) + outcome.message;
        break;
    }
    loading_ = false;
    return true;
}

std::optional<StatementRequest> StatementState::startNextPage()
{
    if (loading_ || !more_)
        return std::nullopt;
    loading_ = true;
    return request(page_ + 1);
}

bool StatementState::finishNextPage(const StatementRequest& request, const StatementOutcome& outcome)
{
    // A refresh or a filter change since: its own first page decides.
    if (request.generation != generation_)
        return false;
    if (outcome.kind == StatementOutcome::success) {
        for (const QJsonValue& row : outcome.rows)
            rows_.append(StatementRow::fromJson(row.toObject()));
        page_ = request.page;
        more_ = outcome.rows.size() >= kPageSize;
    }
    loading_ = false;
    return true;
}

void StatementState::finishChannels(const StatementOutcome& outcome, const QString& allLabel)
{
    if (outcome.kind == StatementOutcome::success) {
        channelOptions_ = { ChannelOption { std::nullopt, allLabel } };
        for (const QJsonValue& item : outcome.rows) {
            const QJsonObject option = item.toObject();
            const QJsonValue value = option.value(QStringLiteral("value"));
            const QJsonValue label = option.value(QStringLiteral("label"));
            // An option without a value asks for no channel: that is our own
            // "All", already first; a second one would be the same chip twice.
            if (value.isUndefined() || value.isNull())
                continue;
            channelOptions_.append({ value.isDouble() ? std::optional<qint64>(value.toInteger()) : std::nullopt,
                label.isUndefined() || label.isNull()
                    ? QString()
                    : JsonRead::text(label, JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                          .value_or(QStringLiteral("0")) });
        }
    }
    channelLoading_ = false;
}

} // namespace finance
