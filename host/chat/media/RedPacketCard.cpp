#include "chat/media/RedPacketCard.h"

#include "app/LanguageManager.h"
#include "im/store/RedPacketMediaItem.h"
#include "redpacket/RedPacketAmounts.h"
#include "ui/HostPalette.h"

namespace {
QString text(const char* key)
{
    return LanguageManager::sharedManager().localizedString(QStringLiteral("redpacket_") + QLatin1String(key));
}

struct Colours {
    const char* key;
    QColor start, end, doneStart, doneEnd;
};

// Claimable and finished gradients by currency; "USDT" stands for every code not listed.
const Colours kColours[] = {
    { "CNY", hostpalette::redpacket::cardCnyStart, hostpalette::redpacket::cardCnyEnd,
        hostpalette::redpacket::cardCnyDoneStart, hostpalette::redpacket::cardCnyDoneEnd },
    { "RMB", hostpalette::redpacket::cardCnyStart, hostpalette::redpacket::cardCnyEnd,
        hostpalette::redpacket::cardCnyDoneStart, hostpalette::redpacket::cardCnyDoneEnd },
    { "USDT", hostpalette::redpacket::cardUsdtStart, hostpalette::redpacket::cardUsdtEnd,
        hostpalette::redpacket::cardUsdtDoneStart, hostpalette::redpacket::cardUsdtDoneEnd },
    { "KWO", hostpalette::redpacket::cardKwoStart, hostpalette::redpacket::cardKwoEnd,
        hostpalette::redpacket::cardKwoDoneStart, hostpalette::redpacket::cardKwoDoneEnd },
    { "USD", hostpalette::redpacket::cardUsdStart, hostpalette::redpacket::cardUsdEnd,
        hostpalette::redpacket::cardUsdDoneStart, hostpalette::redpacket::cardUsdDoneEnd },
    { "HKD", hostpalette::redpacket::cardHkdStart, hostpalette::redpacket::cardHkdEnd,
        hostpalette::redpacket::cardHkdDoneStart, hostpalette::redpacket::cardHkdDoneEnd },
    { "EUR", hostpalette::redpacket::cardEurStart, hostpalette::redpacket::cardEurEnd,
        hostpalette::redpacket::cardEurDoneStart, hostpalette::redpacket::cardEurDoneEnd },
};

QString typeWord(int type)
{
    switch (type) {
    case 1:
        return text("type_normal");
    case 2:
        return text("type_lucky");
    case 3:
        return text("type_exclusive");
    default:
        return {};
    }
}
} // namespace

QString RedPacketCard::symbolOf(const QString& currency)
{
    const QString plain = (currency.isEmpty() ? QStringLiteral("USDT") : currency).toUpper();
    const QString trimmed = plain.trimmed();
    if (plain == QLatin1String("HKD"))
        return QStringLiteral("H");
    // text-check: allow (currency names as the message content carries them)
    if (trimmed == QLatin1String("CNY") || trimmed == QLatin1String("RMB") || trimmed == QStringLiteral("人民币"))
        return QStringLiteral("￥");
    if (trimmed == QLatin1String("USDT"))
        return QStringLiteral("₮");
    if (trimmed == QLatin1String("KWO"))
        return QStringLiteral("K");
    if (trimmed == QLatin1String("USD"))
        return QStringLiteral("$");
    // text-check: allow (currency names as the message content carries them)
    if (trimmed == QLatin1String("HKD") || trimmed == QStringLiteral("港币"))
        return QStringLiteral("HK$");
    if (trimmed == QLatin1String("EUR"))
        return QStringLiteral("€");
    return QStringLiteral("₮");
}

RedPacketCard RedPacketCard::of(const RedPacketMediaItem& item)
{
    RedPacketCard card;
    const QVariantMap& f = item.fields();
    const bool parsed = !f.isEmpty();
    const int status = item.status();
    card.finished = status == 2 || status == 3;
    const QVariant currencyValue = f.value(QStringLiteral("currency"));
    const QString currency = parsed ? currencyValue.toString() : QStringLiteral("USDT");
    const QString plain = (currency.isEmpty() ? QStringLiteral("USDT") : currency).toUpper();
    const QString trimmed = plain.trimmed();
    const Colours* colours = &kColours[2];
    for (const Colours& c : kColours)
        if (trimmed == QLatin1String(c.key))
            colours = &c;
    card.start = card.finished ? colours->doneStart : colours->start;
    card.end = card.finished ? colours->doneEnd : colours->end;
    card.coin = card.finished ? hostpalette::redpacket::coinDone : hostpalette::redpacket::coin;
    card.coinText = card.finished ? hostpalette::redpacket::coinTextDone : hostpalette::redpacket::coinText;
    card.usdtImage = plain == QLatin1String("USDT");
    card.symbol = symbolOf(currency);

    const QString amount = parsed ? f.value(QStringLiteral("amount")).toString() : QStringLiteral("0");
    const QString word = currencyValue.isNull() && parsed ? QStringLiteral("USDT") : currency;
    const QString amountText
        = amount.isEmpty() ? QString() : redpacketamounts::withCurrency(redpacketamounts::leadingAmount(amount), word);
    QString greeting = parsed ? f.value(QStringLiteral("message")).toString() : text("card_default");
    if (parsed && !f.contains(QStringLiteral("message")))
        greeting = text("greeting");
    card.title = !amountText.isEmpty() ? amountText : (greeting.isEmpty() ? text("card_title") : greeting);
    if (!amountText.isEmpty())
        card.greeting = greeting.isEmpty() ? text("greeting") : greeting;
    const QString state = status == 2 ? text("state_claimed")
        : status == 3                 ? text("state_expired")
                                      : text("state_open");
    const QString type = typeWord(parsed ? f.value(QStringLiteral("type")).toInt() : 0);
    card.state = type.isEmpty() ? state : text("type_state").arg(type, state);
    return card;
}
