#include "cards/ExchangeQuote.h"

#include "base/Decimal.h"
#include "cards/CardPageParts.h"
#include "cards/generated/card_faces_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace cards {
namespace {

using base::Decimal;

const QList<std::pair<QString, QString>>& currencyTable()
{
    static const QList<std::pair<QString, QString>> table = [] {
        QList<std::pair<QString, QString>> out;
        const QJsonArray rows = QJsonDocument::fromJson(kCardFacesJson).object().value("exchangeCurrencies").toArray();
        for (const QJsonValue& row : rows)
            out.append({ row.toObject().value("code").toString(), row.toObject().value("flag").toString() });
        return out;
    }();
    return table;
}

} // namespace

QStringList ExchangeQuote::allCurrencies()
{
    QStringList codes;
    for (const auto& [code, flag] : currencyTable())
        codes << code;
    return codes;
}

QString ExchangeQuote::flagOf(const QString& code)
{
    for (const auto& [known, flag] : currencyTable())
        if (known == code)
            return flag;
    return {};
}

std::optional<QString> ExchangeQuote::formatRate(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const auto value = Decimal::parse(*text);
    return value ? value->toFixed(4, Decimal::Rounding::HalfAwayFromZero) : *text;
}

QString ExchangeQuote::twoDecimals(const QString& text)
{
    const auto value = Decimal::parse(text);
    return value ? value->toFixed(2, Decimal::Rounding::HalfAwayFromZero) : text;
}

QString ExchangeQuote::failureKey(const QString& error)
{
    const QString lower = error.toLower();
    for (const char* word : { "429", "rate limit", "too many" })
        if (lower.contains(QLatin1String(word)))
            return QStringLiteral("exchange.tooMany");
    // text-check: allow (a word of the server's own error texts, matched by value)
    if (lower.contains(QStringLiteral("频繁")))
        return QStringLiteral("exchange.tooMany");
    if (lower.contains(QLatin1String("timeout")) || lower.contains(QLatin1String("connect")))
        return QStringLiteral("exchange.timeout");
    return QStringLiteral("exchange.rateRetry");
}

QStringList ExchangeQuote::fromCurrencies() const
{
    QStringList list = allCurrencies();
    list.removeAll(to_);
    return list;
}

QStringList ExchangeQuote::toCurrencies() const
{
    QStringList list = allCurrencies();
    list.removeAll(from_);
    return list;
}

void ExchangeQuote::setFrom(const QString& code)
{
    from_ = code;
    rate_.reset();
    expected_.reset();
}

void ExchangeQuote::setTo(const QString& code)
{
    to_ = code;
    rate_.reset();
    expected_.reset();
}

void ExchangeQuote::swap()
{
    std::swap(from_, to_);
    rate_.reset();
    expected_.reset();
}

bool ExchangeQuote::applyRate(const Ticket& ticket, const QJsonObject& data)
{
    if (!isCurrent(ticket))
        return false;
    const QJsonValue rate = data.value(QLatin1String("rate"));
    rate_ = rate.isUndefined() || rate.isNull() ? std::optional<QString>() : formatRate(firstText(data, { "rate" }));
    return true;
}

void ExchangeQuote::setAmount(const QString& text)
{
    amount_ = text;
    if (text.isEmpty())
        expected_.reset();
    else
        calculateLocal();
}

void ExchangeQuote::calculateLocal()
{
    if (amount_.isEmpty() || !rate_) {
        expected_.reset();
        return;
    }
    const auto amount = Decimal::parse(amount_);
    const auto rate = Decimal::parse(*rate_);
    if (!amount || !rate || !(*rate > Decimal(0)))
        return;
    expected_ = (*amount * *rate).toFixed(2, Decimal::Rounding::HalfAwayFromZero);
}

void ExchangeQuote::setBalances(const QJsonObject& data)
{
    balances_.insert(QStringLiteral("USDT"), firstText(data, { "usdt_amount" }, QStringLiteral("0.00")));
    balances_.insert(QStringLiteral("USD"), firstText(data, { "usd_amount" }, QStringLiteral("0.00")));
    balances_.insert(QStringLiteral("HKD"), firstText(data, { "hkd_amount" }, QStringLiteral("0.00")));
}

} // namespace cards
