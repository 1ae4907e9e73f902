#include "redpacket/RedPacketSendRules.h"

#include "os/JsonRead.h"
#include "redpacket/RedPacketAmounts.h"
#include "redpacket/RedPacketTexts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

using base::Decimal;
using redpackettexts::text;

RedPacketSendRules::RedPacketSendRules(ChatType chatType, const QString& toId, int memberCount)
    : chatType_(chatType)
    , toId_(toId)
    , memberCount_(memberCount)
    , currentType_(chatType == Group ? Lucky : Normal)
{
}

void RedPacketSendRules::setWalletCurrencies(const QList<Currency>& list)
{
    walletCurrencies_ = list;
    if (!list.isEmpty())
        selectedCurrency_ = list.first().symbol;
}

void RedPacketSendRules::setExclusiveMember(const QString& uid, const QString& nickname)
{
    exclusiveUid_ = uid;
    exclusiveNickname_ = nickname;
}

QString RedPacketSendRules::title() const
{
    return text(chatType_ == Group ? "title_group" : "title_single");
}

QString RedPacketSendRules::amountTitle() const
{
    if (chatType_ != Group)
        return text("amount_packet");
    switch (currentType_) {
    case Normal:
        return text("amount_each");
    case Lucky:
        return text("amount_total");
    default:
        return text("amount_packet");
    }
}

int RedPacketSendRules::packetCount() const
{
    if (chatType_ != Group || currentType_ == Exclusive)
        return 1;
    return std::max(1, redpacketamounts::leadingInteger(countText));
}

Decimal RedPacketSendRules::amount() const
{
    return redpacketamounts::leadingAmount(amountText);
}

Decimal RedPacketSendRules::total() const
{
    if (chatType_ != Group)
        return amount();
    switch (currentType_) {
    case Normal:
        return amount() * Decimal(packetCount());
    case Lucky:
    case Exclusive:
        return amount();
    default:
        return Decimal();
    }
}

QString RedPacketSendRules::totalLine() const
{
    return redpacketamounts::withCurrency(total(), selectedCurrency());
}

QString RedPacketSendRules::hintLine() const
{
    if (chatType_ != Group)
        return text("hint_single");
    switch (currentType_) {
    case Normal:
        return text("hint_normal")
            .arg(packetCount())
            .arg(amount().toFixed(2, Decimal::Rounding::HalfAwayFromZero), selectedCurrency());
    case Lucky:
        return text("hint_lucky").arg(packetCount());
    case Exclusive:
        return text("hint_exclusive");
    default:
        return {};
    }
}

QString RedPacketSendRules::greeting() const
{
    return messageText.isEmpty() ? text("greeting") : messageText;
}

RedPacketSendRules::CheckResult RedPacketSendRules::check(
    bool imUserLoggedIn, bool hasProductToken, const char* noTokenKey) const
{
    CheckResult result;
    const int count = packetCount();
    Decimal a = amount();
    const auto fail = [&result](const char* key) {
        result.error = text(key);
        return result;
    };
    if (amountText.isEmpty())
        return fail("err_amount_empty");
    if (a <= Decimal())
        return fail("err_amount_zero");
    if (chatType_ == Group && currentType_ == Normal)
        a = a * Decimal(count);
    if (a > Decimal(kMaxTotal))
        return fail("err_over");
    if (chatType_ == Group) {
        if (currentType_ == Exclusive) {
            if (exclusiveUid_.isEmpty())
                return fail("err_receiver");
        } else {
            if (count > memberCount_)
                return fail("err_count_members");
            // a / count < 0.01, without a division.
            if (currentType_ == Lucky && a < *Decimal::parseFixed(QStringLiteral("0.01")) * Decimal(count))
                return fail("err_too_small");
        }
    }
    if (!imUserLoggedIn)
        return fail("err_no_im");
    if (!hasProductToken)
        return fail(noTokenKey);
    result.confirmed = Confirmed { a, count, greeting() };
    return result;
}

QString RedPacketSendRules::confirmTypeLine() const
{
    QString type = text("type_personal");
    if (chatType_ == Group) {
        switch (currentType_) {
        case Lucky:
            type = text("type_lucky");
            break;
        case Normal:
            type = text("type_normal");
            break;
        case Exclusive:
            type = text("type_exclusive_to").arg(exclusiveNickname_);
            break;
        default:
            break;
        }
    }
    return text("confirm_type").arg(type);
}

QString RedPacketSendRules::confirmCountLine(int count) const
{
    if (chatType_ != Group || currentType_ == Exclusive)
        return {};
    return text("confirm_count").arg(count);
}

RedPacketSendRules::CreateRequest RedPacketSendRules::createRequest(
    const Confirmed& confirmed, const QString& imUid, const QString& token) const
{
    CreateRequest r;
    r.inGroup = chatType_ == Group;
    r.toId = toId_;
    r.amount = redpacketamounts::eightDecimals(confirmed.amount);
    r.currency = selectedCurrency();
    r.count = r.inGroup ? confirmed.count : 1;
    r.type = r.inGroup ? currentType_ : int(Normal);
    r.exclusiveUid = r.inGroup ? exclusiveUid_ : QString();
    r.message = confirmed.greeting;
    r.imUid = imUid;
    r.tolvanaToken = token;
    return r;
}

RedPacketContent RedPacketSendRules::content(
    const CreateRequest& sent, const QString& packetId, const QString& tradeNo) const
{
    RedPacketContent c;
    c.packetId = packetId;
    c.tradeNo = tradeNo;
    c.amount = sent.amount;
    c.currency = sent.currency;
    c.message = sent.message;
    c.type = sent.type;
    c.count = sent.count;
    c.senderUid = sent.imUid;
    c.status = 1;
    c.inGroup = sent.inGroup;
    c.groupId = sent.inGroup ? sent.toId : QString();
    c.exclusiveUid = sent.exclusiveUid;
    return c;
}

std::optional<QList<RedPacketSendRules::Currency>> RedPacketSendRules::currenciesFromUserRecord(const QByteArray& body)
{
    QList<Currency> list;
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    if (JsonRead::int64(reply.value("code"), JsonRead::NumericText) != 200 || !reply.contains("data"))
        return std::nullopt;
    const QJsonObject data = reply.value("data").toObject();
    const std::pair<const char*, const char*> keys[]
        = { { "hkd_amount", "HKD" }, { "kwo_amount", "KWO" }, { "usd_amount", "USD" }, { "usdt_amount", "USDT" } };
    for (const auto& [key, symbol] : keys) {
        const QJsonValue v = data.value(QLatin1String(key));
        const Decimal balance = Decimal::fromJson(v).value_or(Decimal());
        if (balance > Decimal())
            list.append(Currency { QLatin1String(symbol), redpacketamounts::withCurrency(balance, {}).trimmed() });
    }
    if (list.isEmpty())
        return defaultCurrencies();
    std::sort(list.begin(), list.end(), [](const Currency& a, const Currency& b) {
        const bool aFirst = a.symbol == QLatin1String("USDT");
        const bool bFirst = b.symbol == QLatin1String("USDT");
        if (aFirst != bFirst)
            return aFirst;
        return a.symbol < b.symbol;
    });
    return list;
}
