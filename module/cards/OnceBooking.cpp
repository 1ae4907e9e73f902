#include "cards/OnceBooking.h"

#include "cards/CardPageParts.h"
#include "os/Log.h"

#include <QJsonObject>

namespace cards {

OnceBooking::OnceBooking(Probe probe)
    : probe_(std::move(probe))
    , unsettled_(std::make_shared<std::optional<QJsonValue>>())
{
}

QCoro::Task<std::optional<QJsonValue>> OnceBooking::balances(shell::EngineRef engine)
{
    const shellapi::ApiReply reply
        = co_await finance::financeCall(engine, [](shellapi::TolvanaApiService& api) { return api.getUserInfo(); });
    const QJsonValue data = reply.body.value(QLatin1String("data"));
    if (!reply.ok || !finance::isSuccess(reply.body) || !data.isObject())
        co_return std::nullopt;
    QJsonObject amounts;
    const QJsonObject user = data.toObject();
    for (auto it = user.begin(); it != user.end(); ++it)
        if (it.key().endsWith(QLatin1String("_amount")) || it.key().endsWith(QLatin1String("_balance")))
            amounts.insert(it.key(), it.value());
    co_return QJsonValue(amounts);
}

QString OnceBooking::untoldText(const QWidget* context, const Outcome& outcome, const QString& failed)
{
    if (outcome.earlier)
        return cardText(context, QStringLiteral("booking.earlierBooked"));
    switch (outcome.fate) {
    case Fate::Unknown:
        return cardText(context, QStringLiteral("booking.unknown"));
    case Fate::NotSent:
        return cardText(context, QStringLiteral("booking.notSent"));
    default:
        return failed;
    }
}

std::optional<bool> OnceBooking::moved(const std::optional<QJsonValue>& before, const std::optional<QJsonValue>& after)
{
    if (!before || !after)
        return std::nullopt;
    return *before != *after;
}

QCoro::Task<OnceBooking::Outcome> OnceBooking::book(shell::EngineRef engine, finance::FinanceOperation send)
{
    // The page, and this with it, may go while a read or the request runs.
    const Probe probe = probe_;
    const std::shared_ptr<std::optional<QJsonValue>> unsettled = unsettled_;
    std::optional<QJsonValue> before = co_await probe(engine);
    if (*unsettled) {
        const std::optional<bool> earlier = moved(*unsettled, before);
        if (!earlier)
            co_return { Fate::Unknown, {}, false };
        unsettled->reset();
        if (*earlier)
            co_return { Fate::Booked, {}, true };
    }
    if (!before)
        co_return { Fate::NotSent, {}, false };
    const shellapi::ApiReply reply = co_await finance::financeCall(engine, send);
    if (reply.ok)
        co_return { finance::isSuccess(reply.body) ? Fate::Booked : Fate::Refused, reply, false };
    Log::warn(QStringLiteral("a money request's reply was lost, reading the account: ") + reply.error);
    const std::optional<bool> booked = moved(before, co_await probe(engine));
    if (!booked) {
        *unsettled = before;
        co_return { Fate::Unknown, reply, false };
    }
    co_return { *booked ? Fate::Booked : Fate::Failed, reply, false };
}

} // namespace cards
