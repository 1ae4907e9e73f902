#include "FakeLedger.h"

#include <QRegularExpression>
#include <algorithm>

namespace fakefinance {
namespace {

const QHash<QString, qint64>& usdRates()
{
    // USD per unit, scaled by 10^8.
    static const QHash<QString, qint64> rates {
        { "USD", 100'000'000 },
        { "USDT", 100'000'000 },
        { "HKD", 12'800'000 },
        { "SGD", 74'000'000 },
        { "EUR", 108'000'000 },
        { "GBP", 127'000'000 },
        { "CNY", 14'000'000 },
        { "JPY", 670'000 },
        { "AUD", 65'000'000 },
        { "CAD", 74'000'000 },
        { "KWO", 68'000'000 },
    };
    return rates;
}

QString channelName(FakeLedger::Channel channel)
{
    switch (channel) {
    case FakeLedger::Deposit:
        return QStringLiteral("充值");
    case FakeLedger::Transfer:
        return QStringLiteral("转账");
    case FakeLedger::Exchange:
        return QStringLiteral("兑换");
    case FakeLedger::CardMove:
        return QStringLiteral("卡片");
    case FakeLedger::Withdrawal:
        return QStringLiteral("提现");
    case FakeLedger::Payment:
        return QStringLiteral("支付");
    }
    return {};
}

} // namespace

std::optional<qint64> Money::parse(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,10})(?:\\.(\\d{1,8}))?$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 whole = match.captured(1).toLongLong();
    const QString fraction = match.captured(2).leftJustified(8, QLatin1Char('0'));
    return whole * kScale + fraction.toLongLong();
}

QString Money::format(qint64 units)
{
    const bool negative = units < 0;
    const qint64 magnitude = negative ? -units : units;
    QString fraction = QString::number(magnitude % kScale).rightJustified(8, QLatin1Char('0'));
    while (fraction.size() > 2 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / kScale) + QLatin1Char('.')
        + fraction;
}

qint64 Money::times(qint64 units, qint64 rate)
{
    return qint64((__int128(units) * rate) / kScale);
}

qint64 Money::divide(qint64 units, qint64 rate)
{
    return rate == 0 ? 0 : qint64((__int128(units) * kScale) / rate);
}

FakeLedger::FakeLedger()
    : now_([] { return QDateTime::currentDateTime(); })
{
}

FakeLedger::Account& FakeLedger::account(const QString& email)
{
    const QString key = email.toLower();
    auto it = accounts_.find(key);
    if (it == accounts_.end()) {
        Account made;
        made.email = email;
        made.nickname = email.section(QLatin1Char('@'), 0, 0);
        made.inviteCode = QStringLiteral("INV%1").arg(accounts_.size() + 1, 4, 10, QLatin1Char('0'));
        it = accounts_.insert(key, made);
    }
    return *it;
}

void FakeLedger::setBalance(const QString& email, const QString& currency, const QString& amount)
{
    account(email).balances.insert(currency.toUpper(), Money::parse(amount).value_or(0));
}

QString FakeLedger::balance(const QString& email, const QString& currency) const
{
    const auto it = accounts_.constFind(email.toLower());
    return Money::format(it == accounts_.constEnd() ? 0 : it->balances.value(currency.toUpper()));
}

QJsonObject FakeLedger::record(
    const QString& currency, Channel channel, bool income, qint64 units, const QString& describe, const QDateTime& at)
{
    return { { "id", ++recordSerial_ }, { "amount", Money::format(units) }, { "outorin", income ? 1 : 2 },
        { "describe", describe }, { "create_time", at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) },
        { "cashtype", currency.toUpper() }, { "channel", int(channel) }, { "channel_name", channelName(channel) } };
}

void FakeLedger::addRecord(const QString& email, const QString& currency, Channel channel, bool income,
    const QString& amount, const QString& describe, const QDateTime& at)
{
    Account& owner = account(email);
    const QJsonObject row = record(currency, channel, income, Money::parse(amount).value_or(0), describe, at);
    auto& list = currency.toUpper() == QLatin1String("KWO") ? owner.kwo : owner.cash;
    // Newest first, whatever order a test adds them in.
    const auto pos = std::find_if(list.begin(), list.end(),
        [&](const QJsonObject& o) { return o.value("create_time").toString() < row.value("create_time").toString(); });
    list.insert(pos, row);
}

void FakeLedger::deposit(const QString& email, const QString& currency, const QString& amount)
{
    credit(account(email), currency, Money::parse(amount).value_or(0), Deposit, QStringLiteral("链上充值"));
}

std::optional<QString> FakeLedger::debit(
    Account& owner, const QString& currency, qint64 units, Channel channel, const QString& describe)
{
    const QString code = currency.toUpper();
    if (units <= 0)
        return QStringLiteral("金额无效");
    if (owner.balances.value(code) < units)
        return QStringLiteral("余额不足");
    owner.balances[code] -= units;
    auto& list = code == QLatin1String("KWO") ? owner.kwo : owner.cash;
    list.prepend(record(code, channel, false, units, describe, now_()));
    return std::nullopt;
}

void FakeLedger::credit(Account& owner, const QString& currency, qint64 units, Channel channel, const QString& describe)
{
    const QString code = currency.toUpper();
    owner.balances[code] += units;
    auto& list = code == QLatin1String("KWO") ? owner.kwo : owner.cash;
    list.prepend(record(code, channel, true, units, describe, now_()));
}

FakeLedger::Card& FakeLedger::addCard(const QString& email, int typeId)
{
    Account& owner = account(email);
    Card made;
    made.id = ++cardSerial_;
    made.typeId = typeId;
    made.cardNo = QStringLiteral("4833170000%1").arg(1000 + made.id, 6, 10, QLatin1Char('0'));
    made.cvv = QStringLiteral("%1").arg(100 + made.id * 7 % 900, 3, 10, QLatin1Char('0'));
    owner.cards.append(made);
    return owner.cards.last();
}

FakeLedger::Card* FakeLedger::card(const QString& email, int id)
{
    Account& owner = account(email);
    for (Card& c : owner.cards) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

qint64 FakeLedger::rateToUsd(const QString& currency)
{
    return usdRates().value(currency.toUpper(), Money::kScale);
}

QJsonObject FakeLedger::userInfo(const QString& email)
{
    const Account& owner = account(email);
    QJsonObject data { { "email", owner.email }, { "nickname", owner.nickname }, { "invite_code", owner.inviteCode },
        { "is_kyc", owner.isKyc } };
    qint64 total = 0;
    for (const char* code : { "USD", "HKD", "SGD", "EUR", "GBP", "USDT", "KWO" }) {
        const qint64 units = owner.balances.value(QLatin1String(code));
        data.insert(QString::fromLatin1(code).toLower() + QStringLiteral("_amount"), Money::format(units));
        total += Money::times(units, rateToUsd(QLatin1String(code)));
    }
    for (const char* code : { "USDT", "HKD", "SGD" })
        data.insert(QString::fromLatin1(code).toLower() + QStringLiteral("_balance"),
            Money::format(owner.balances.value(QLatin1String(code))));
    data.insert("all_usd_amount", Money::format(total));
    return data;
}

QJsonArray FakeLedger::page(const QList<QJsonObject>& records, int page, int size, const QString& channel,
    const QString& begin, const QString& end)
{
    QJsonArray out;
    const int skip = std::max(0, page - 1) * std::max(0, size);
    int matched = 0;
    for (const QJsonObject& row : records) {
        if (!channel.isEmpty() && QString::number(row.value("channel").toInt()) != channel)
            continue;
        const QString day = row.value("create_time").toString().left(10);
        if ((!begin.isEmpty() && day < begin) || (!end.isEmpty() && day > end))
            continue;
        if (matched++ < skip)
            continue;
        if (out.size() >= size)
            break;
        out.append(row);
    }
    return out;
}

QJsonObject FakeLedger::cardJson(const Card& c) const
{
    QJsonObject card { { "id", c.id }, { "card_no", c.cardNo.left(6) + QStringLiteral("******") + c.cardNo.right(4) },
        { "balance", Money::format(c.balance) }, { "currency", QStringLiteral("USD") }, { "name_remark", c.remark },
        { "card_type_id", c.typeId },
        { "card_type_name", c.typeId == 2 ? QStringLiteral("Platinum") : QStringLiteral("Virtual") },
        { "card_scheme", c.typeId == 2 ? QStringLiteral("MASTERCARD") : QStringLiteral("VISA") },
        { "enable_recharge", true }, { "enable_withdraw", true },
        { "recharge_fee", Money::format(kRechargeFeePercent / 100) }, { "withdraw_fee", QStringLiteral("0.00") } };
    if (c.rechargeMin > 0)
        card.insert("recharge_min", Money::format(c.rechargeMin));
    return card;
}

} // namespace fakefinance
