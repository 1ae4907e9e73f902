#include "FakeLedger.h"

#include <QRegularExpression>
#include <algorithm>

namespace fakefinance {
namespace {

// The world's one rate table: what so many units of a currency are worth in
// USD, each as it is quoted (a payout currency by the units a dollar buys,
// the rest by the dollars a unit is worth), so that every conversion of the
// world, the exchange, the shop's prices in yuan and the remittance's payout
// rates, works from the same figures without a rounded reciprocal between.
struct Quote {
    qint64 units; // scaled by 10^8
    qint64 usd; // scaled by 10^8
};

const QHash<QString, Quote>& rateTable()
{
    static const QHash<QString, Quote> rates {
        { "USD", { 100'000'000, 100'000'000 } },
        { "USDT", { 100'000'000, 100'000'000 } },
        { "HKD", { 100'000'000, 12'800'000 } },
        { "SGD", { 100'000'000, 74'000'000 } },
        { "EUR", { 100'000'000, 108'000'000 } },
        { "GBP", { 100'000'000, 127'000'000 } },
        { "CNY", { 100'000'000, 14'000'000 } },
        { "JPY", { 100'000'000, 670'000 } },
        { "AUD", { 100'000'000, 65'000'000 } },
        { "CAD", { 100'000'000, 74'000'000 } },
        { "KWO", { 100'000'000, 68'000'000 } },
        { "PHP", { 5'610'000'000, 100'000'000 } },
    };
    return rates;
}

Quote quoteOf(const QString& currency)
{
    return rateTable().value(currency.toUpper(), Quote { Money::kScale, Money::kScale });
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

qint64 Money::smallestUnit(const QString&)
{
    return kScale / 100;
}

qint64 Money::rounded(qint64 units, const QString& currency)
{
    const qint64 unit = smallestUnit(currency);
    const qint64 half = unit / 2;
    return units >= 0 ? (units + half) / unit * unit : -((-units + half) / unit * unit);
}

bool Money::fitsPrecision(qint64 units, const QString& currency)
{
    return units % smallestUnit(currency) == 0;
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
    if (units <= 0 || !Money::fitsPrecision(units, code))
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
    units = Money::rounded(units, code);
    owner.balances[code] += units;
    auto& list = code == QLatin1String("KWO") ? owner.kwo : owner.cash;
    list.prepend(record(code, channel, true, units, describe, now_()));
}

QJsonArray FakeLedger::cardTypes()
{
    return {
        QJsonObject { { "card_type_id", "111028" }, { "card_type", "virtual" }, { "organization", "VISA" },
            { "fiat_currency", "USD" }, { "card_bin", "483317" }, { "country", "HK" }, { "transaction_fee", "1.5" },
            { "price", "10" }, { "price_currency", "USDT" }, { "deposit_min_for_active", "20" },
            { "currency_code", "USD" }, { "recharge_fee_rate", "1%" }, { "enable_withdraw", true },
            { "withdraw_fee_rate", "1" }, { "recharge_max", "10000" }, { "withdraw_min", "1" },
            { "withdraw_max", "10000" } },
        QJsonObject { { "card_type_id", "111031" }, { "card_type", "VIRTUAL" }, { "organization", "visa signature" },
            { "fiat_currency", "USD" }, { "card_bin", "428852" }, { "country", "HK" }, { "transaction_fee", "1" },
            { "price", "5" }, { "price_currency", "USDT" }, { "deposit_min_for_active", "5" },
            { "currency_code", "USD" }, { "recharge_fee_rate", "1%" }, { "enable_withdraw", false },
            { "withdraw_fee_rate", "2" }, { "recharge_max", "5000" }, { "withdraw_min", "1" },
            { "withdraw_max", "5000" } },
        QJsonObject { { "card_type_id", "111039" }, { "card_type", "physical" }, { "organization", "VISA" },
            { "fiat_currency", "USD" }, { "card_bin", "489514" }, { "country", "SG" }, { "transaction_fee", "1.2" },
            { "price", "50" }, { "price_currency", "USDT" }, { "deposit_min_for_active", "50" },
            { "currency_code", "USD" }, { "recharge_fee_rate", "1%" }, { "enable_withdraw", true },
            { "withdraw_fee_rate", "1" }, { "recharge_max", "50000" }, { "withdraw_min", "1" },
            { "withdraw_max", "50000" } },
        QJsonObject { { "card_type_id", "2" }, { "card_type", "physical" }, { "organization", "MASTERCARD WORLD" },
            { "fiat_currency", "USD" }, { "card_bin", "522981" }, { "country", "HK" }, { "transaction_fee", "1" },
            { "price", "50" }, { "price_currency", "USDT" }, { "deposit_min_for_active", "20" },
            { "currency_code", "USD" }, { "recharge_fee_rate", "1%" }, { "enable_withdraw", false },
            { "withdraw_fee_rate", "1.5" }, { "recharge_max", "20000" }, { "withdraw_min", "1" },
            { "withdraw_max", "20000" } },
    };
}

QJsonObject FakeLedger::cardType(int typeId)
{
    const QJsonArray types = cardTypes();
    for (const QJsonValue& t : types)
        if (t.toObject().value("card_type_id").toString() == QString::number(typeId))
            return t.toObject();
    QJsonObject first = types.first().toObject();
    first.insert("card_type_id", QString::number(typeId));
    return first;
}

namespace {

// A fee term of a type ("1%", "1.5") in percent, scaled; 0 when absent.
qint64 percentOf(const QJsonValue& term)
{
    QString text = term.isDouble() ? QString::number(term.toDouble()) : term.toString();
    text.remove(QLatin1Char('%'));
    return Money::parse(text).value_or(0);
}

} // namespace

qint64 FakeLedger::rechargeFeePercent(const Card& card)
{
    return percentOf(card.type().value("recharge_fee_rate"));
}

qint64 FakeLedger::withdrawFeePercent(const Card& card)
{
    const QJsonObject type = card.type();
    return type.value("enable_withdraw").toBool() ? percentOf(type.value("withdraw_fee_rate")) : 0;
}

qint64 FakeLedger::feeOf(qint64 units, qint64 percent, const QString& currency)
{
    return Money::rounded(Money::times(units, percent) / 100, currency);
}

FakeLedger::Limits FakeLedger::limitsOf(const Card& card, bool recharge)
{
    const QJsonObject type = card.type();
    const auto term = [&type](const char* key) { return Money::parse(type.value(QLatin1String(key)).toString()); };
    const qint64 cent = Money::smallestUnit(type.value("currency_code").toString());
    if (recharge)
        return { std::max(card.rechargeMin, cent), term("recharge_max").value_or(0) };
    return { std::max(term("withdraw_min").value_or(0), cent), term("withdraw_max").value_or(0) };
}

FakeLedger::Card& FakeLedger::addCard(const QString& email, int typeId)
{
    Account& owner = account(email);
    Card made;
    made.id = ++cardSerial_;
    made.typeId = typeId;
    // Sixteen digits under the type's BIN.
    const QString bin = made.type().value("card_bin").toString();
    made.cardNo = bin + QStringLiteral("%1").arg(1000 + made.id, 16 - int(bin.size()), 10, QLatin1Char('0'));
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
    return convert(Money::kScale, currency, QStringLiteral("USD"));
}

qint64 FakeLedger::convert(qint64 units, const QString& from, const QString& to)
{
    // units x (usd of from / units of from) x (units of to / usd of to), in one
    // step so that only the result is truncated.
    const Quote a = quoteOf(from);
    const Quote b = quoteOf(to);
    return qint64((__int128(units) * a.usd * b.units) / (__int128(a.units) * b.usd));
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
    data.insert("all_usd_amount", Money::format(Money::rounded(total, QStringLiteral("USD"))));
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
    const QJsonObject type = c.type();
    QJsonObject card { { "id", c.id }, { "card_no", c.cardNo.left(6) + QStringLiteral("******") + c.cardNo.right(4) },
        { "balance", Money::format(c.balance) }, { "currency", type.value("currency_code").toString("USD") },
        { "name_remark", c.remark }, { "card_type_id", c.typeId }, { "card_type_name", type.value("card_type") },
        { "card_scheme", type.value("organization").toString().section(' ', 0, 0).toUpper() },
        { "transaction_fee", type.value("transaction_fee") }, { "enable_recharge", true },
        { "enable_withdraw", type.value("enable_withdraw").toBool() },
        { "recharge_fee", Money::format(rechargeFeePercent(c) / 100) },
        { "withdraw_fee", Money::format(withdrawFeePercent(c) / 100) } };
    const Limits recharge = limitsOf(c, true);
    const Limits withdraw = limitsOf(c, false);
    card.insert("recharge_min", Money::format(recharge.least));
    card.insert("recharge_max", Money::format(recharge.most));
    card.insert("withdraw_min", Money::format(withdraw.least));
    card.insert("withdraw_max", Money::format(withdraw.most));
    return card;
}

namespace {

QJsonArray arrayOf(const QList<QJsonObject>& rows)
{
    QJsonArray out;
    for (const QJsonObject& row : rows)
        out.append(row);
    return out;
}

QList<QJsonObject> rowsOf(const QJsonValue& value)
{
    QList<QJsonObject> out;
    for (const QJsonValue& row : value.toArray())
        if (row.isObject())
            out.append(row.toObject());
    return out;
}

qint64 unitsOf(const QJsonValue& value)
{
    return Money::parse(value.toString()).value_or(0);
}

// Balances may be below zero nowhere, but a kept one is read as written.
qint64 signedUnitsOf(const QJsonValue& value)
{
    QString text = value.toString();
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qint64 units = Money::parse(text).value_or(0);
    return negative ? -units : units;
}

} // namespace

QJsonObject FakeLedger::saveState() const
{
    QJsonObject accounts;
    for (auto it = accounts_.cbegin(); it != accounts_.cend(); ++it) {
        const Account& a = it.value();
        QJsonObject balances;
        for (auto b = a.balances.cbegin(); b != a.balances.cend(); ++b)
            balances.insert(b.key(), Money::format(b.value()));
        QJsonArray cards;
        for (const Card& c : a.cards)
            cards.append(QJsonObject { { "id", c.id }, { "typeId", c.typeId }, { "cardNo", c.cardNo },
                { "remark", c.remark }, { "balance", Money::format(c.balance) }, { "cvv", c.cvv },
                { "rechargeMin", Money::format(c.rechargeMin) }, { "records", arrayOf(c.records) } });
        accounts.insert(it.key(),
            QJsonObject { { "email", a.email }, { "nickname", a.nickname }, { "inviteCode", a.inviteCode },
                { "isKyc", a.isKyc }, { "balances", balances }, { "cash", arrayOf(a.cash) }, { "kwo", arrayOf(a.kwo) },
                { "cards", cards } });
    }
    return { { "accounts", accounts }, { "recordSerial", recordSerial_ }, { "cardSerial", cardSerial_ } };
}

void FakeLedger::restoreState(const QJsonObject& state)
{
    if (!state.contains("accounts"))
        return;
    accounts_.clear();
    const QJsonObject accounts = state.value("accounts").toObject();
    for (auto it = accounts.constBegin(); it != accounts.constEnd(); ++it) {
        const QJsonObject kept = it.value().toObject();
        Account a;
        a.email = kept.value("email").toString(it.key());
        a.nickname = kept.value("nickname").toString();
        a.inviteCode = kept.value("inviteCode").toString();
        a.isKyc = kept.value("isKyc").toBool();
        const QJsonObject balances = kept.value("balances").toObject();
        // A balance kept by an older world at finer than its currency's
        // precision is booked at that precision, as the screens showed it.
        for (auto b = balances.constBegin(); b != balances.constEnd(); ++b)
            a.balances.insert(b.key(), Money::rounded(signedUnitsOf(b.value()), b.key()));
        a.cash = rowsOf(kept.value("cash"));
        a.kwo = rowsOf(kept.value("kwo"));
        for (const QJsonValue& v : kept.value("cards").toArray()) {
            const QJsonObject c = v.toObject();
            Card card;
            card.id = c.value("id").toInt();
            card.typeId = c.value("typeId").toInt();
            card.cardNo = c.value("cardNo").toString();
            card.remark = c.value("remark").toString();
            card.balance = Money::rounded(signedUnitsOf(c.value("balance")), QStringLiteral("USD"));
            card.cvv = c.value("cvv").toString();
            card.rechargeMin = unitsOf(c.value("rechargeMin"));
            card.records = rowsOf(c.value("records"));
            a.cards.append(card);
        }
        accounts_.insert(it.key().toLower(), a);
    }
    recordSerial_ = std::max(recordSerial_, state.value("recordSerial").toInt());
    cardSerial_ = std::max(cardSerial_, state.value("cardSerial").toInt());
}

} // namespace fakefinance
