#include "cards/IdTransferRules.h"

#include "cards/ReceivePayload.h"

#include <QRegularExpression>
#include <QUuid>

namespace cards {

QStringList IdTransferRules::currencies()
{
    return { QStringLiteral("USDT"), QStringLiteral("USD"), QStringLiteral("HKD") };
}

QMap<QString, Decimal> IdTransferRules::balances(const QJsonObject& data)
{
    QMap<QString, Decimal> out;
    for (const QString& code : currencies())
        out.insert(code, CardMoney::read(data.value(code.toLower() + QStringLiteral("_amount"))).value_or(0));
    return out;
}

QString IdTransferRules::filterAmount(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d*\\.?\\d{0,2}"));
    return pattern.match(text).captured(0);
}

QString IdTransferRules::formatAmount(const Decimal& value)
{
    const QString fixed = CardMoney::two(value);
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    const QString digits = negative ? fixed.mid(1) : fixed;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + digits.mid(point);
}

IdTransferRules::Email IdTransferRules::checkEmail(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Email::Empty;
    return ReceivePayload::isEmailAddress(text) ? Email::Ok : Email::Invalid;
}

IdTransferRules::Amount IdTransferRules::checkAmount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Amount::Empty;
    const std::optional<Decimal> amount = CardMoney::typed(text);
    return amount && *amount > Decimal(0) ? Amount::Ok : Amount::NotPositive;
}

IdTransferRules::Submit IdTransferRules::submitCheck(
    const QString& recipient, const QString& ownEmail, const QString& amountText, const Decimal& balance)
{
    if (recipient.trimmed().compare(ownEmail, Qt::CaseInsensitive) == 0)
        return Submit::ToSelf;
    if (CardMoney::typed(amountText).value_or(0) > balance)
        return Submit::Insufficient;
    return Submit::Ok;
}

QString IdTransferRules::newRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString TransferAttempt::requestIdFor(const QString& recipient, const QString& currency, const QString& amount)
{
    const QString key = recipient + QLatin1Char('\n') + currency + QLatin1Char('\n') + amount;
    if (pending_.isEmpty() || key != key_) {
        pending_ = IdTransferRules::newRequestId();
        key_ = key;
    }
    return pending_;
}

} // namespace cards
