#include "BridgeAmounts.h"

#include "base/Common.h"
#include "base/Decimal.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/HexUtils.h"
#include "wallet/utils/WalletI18n.h"

#include <QRegularExpression>
#include <cmath>

namespace BridgeAmounts {

namespace {

const QRegularExpression& digitsOnly()
{
    static const QRegularExpression re(QStringLiteral("^\\d+$"));
    return re;
}

std::optional<double> numberOf(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QString stripZeros(QString fixed)
{
    static const QRegularExpression allZeros(QStringLiteral("\\.0+$"));
    static const QRegularExpression trailing(QStringLiteral("(\\.\\d*?)0+$"));
    fixed.replace(allZeros, QString());
    fixed.replace(trailing, QStringLiteral("\\1"));
    return fixed;
}

} // namespace

std::optional<BigInt> toAmountInWei(const QString& text, int decimals)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QStringList parts = t.split(QLatin1Char('.'));
    if (parts.size() > 2)
        return std::nullopt;
    const QString whole = parts.at(0).isEmpty() ? QStringLiteral("0") : parts.at(0);
    const QString fraction = parts.size() > 1 ? parts.at(1) : QString();
    if (!digitsOnly().match(whole).hasMatch() || (!fraction.isEmpty() && !digitsOnly().match(fraction).hasMatch()))
        return std::nullopt;
    if (fraction.size() > decimals)
        return std::nullopt;
    const QString padded = fraction.leftJustified(decimals, QLatin1Char('0'));
    const BigInt part = padded.isEmpty() ? BigInt(0) : kit::Common::safeParesBigInt(padded);
    return kit::Common::safeParesBigInt(whole) * base::Decimal::pow10(decimals) + part;
}

QString formatTokenAmount(const BigInt& value, int decimals)
{
    if (decimals <= 0)
        return QString::fromStdString(value.str());
    // Cut (toward zero) to six decimals before the zeros go, so that what is
    // left of an amount below 10^-6 is nothing at all ("0"), not a row of zeros.
    return base::Decimal::fromUnits(value, decimals).rounded(6, base::Decimal::Rounding::TowardZero).toString();
}

QString formatTokenAmount(const QString& integerText, int decimals)
{
    return formatTokenAmount(kit::Common::safeParesBigInt(integerText), decimals);
}

QString normalizeDecimalText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("--");
    const std::optional<double> n = numberOf(t);
    if (!n)
        return t;
    if (*n == 0)
        return QStringLiteral("0");
    return stripZeros(QString::number(*n, 'f', 6));
}

QString formatEstimateDisplay(const QString& value, const QString& unit)
{
    const QString normalized = normalizeDecimalText(value);
    if (normalized == QLatin1String("--"))
        return normalized;
    return normalized + QLatin1Char(' ') + unit;
}

std::optional<BigInt> computeVeskReceiveRaw(
    const QString& amountText, const std::optional<VeskBridgeConfigItem>& route, int decimals)
{
    if (!route)
        return std::nullopt;
    const std::optional<BigInt> amount = toAmountInWei(amountText, decimals);
    if (!amount || *amount <= 0)
        return std::nullopt;
    const QString feeType = route->feeType.trimmed().toLower();
    BigInt fee = 0;
    if (feeType == QLatin1String("ratio") || feeType == QLatin1String("percent")
        || feeType == QLatin1String("percentage")) {
        const std::optional<double> ratio = numberOf(route->feeValue);
        if (ratio && *ratio > 0) {
            // The percentage as an exact integer of 10^-12, so that no amount passes through a double.
            const std::optional<BigInt> ratioUnits = base::Decimal::unitsOf(route->feeValue.trimmed(), 12);
            if (ratioUnits)
                fee = *amount * *ratioUnits / (BigInt(100) * base::Decimal::pow10(12));
        }
    } else {
        fee = toAmountInWei(route->feeValue.trimmed(), decimals).value_or(BigInt(0));
    }
    const BigInt rest = *amount - fee;
    return rest > 0 ? rest : BigInt(0);
}

QString buildEstimateTimeText(int confirmBlocks, qint64 networkId)
{
    if (confirmBlocks < 1)
        return QStringLiteral("--");
    const double minutes = confirmBlocks * (networkId == 1 ? 12.0 : 5.0) / 60.0;
    if (minutes <= 1)
        return QStringLiteral("~1 ") + i18n(QStringLiteral("分钟"));
    if (minutes < 60)
        return QStringLiteral("~%1 ").arg(qint64(std::ceil(minutes))) + i18n(QStringLiteral("分钟"));
    return QStringLiteral("~%1 ").arg(qint64(std::ceil(minutes / 60))) + i18n(QStringLiteral("小时"));
}

QString buildEstimateFeeText(
    const QString& nativeSymbol, const VeskBridgeConfigItem& route, bool twoSignatures, const QString& tokenSymbol)
{
    QStringList parts;
    const QString fee = normalizeDecimalText(route.feeValue);
    if (fee != QLatin1String("--") && fee != QLatin1String("0"))
        parts << fee + QLatin1Char(' ') + tokenSymbol;
    // text-check: allow (the wallet catalogue's source key)
    const QString native = nativeSymbol.isEmpty() ? QStringLiteral("原生币") : nativeSymbol;
    const QString nativeFee = route.nativeFeeAmount.trimmed();
    if (const std::optional<double> n = numberOf(nativeFee)) {
        const QString text = normalizeDecimalText(QString::number(twoSignatures ? *n * 2 : *n, 'f', 12));
        if (text != QLatin1String("--") && text != QLatin1String("0"))
            parts << text + QLatin1Char(' ') + native;
    } else {
        const QString text = formatEstimateDisplay(nativeFee, native);
        if (text != QLatin1String("--") && text != QLatin1String("0 ") + native)
            parts << text;
    }
    return parts.isEmpty() ? QStringLiteral("--") : parts.join(QStringLiteral(" + "));
}

std::optional<BigInt> parseHexOrDecimalBigInt(const QString& text)
{
    try {
        return parseQuantity(text.trimmed());
    } catch (const WalletCoreError&) {
        return std::nullopt;
    }
}

std::optional<BigInt> parseTxGasLimit(const QVariantMap& request)
{
    const QVariant v = request.contains(QStringLiteral("gasLimit")) ? request.value(QStringLiteral("gasLimit"))
                                                                    : request.value(QStringLiteral("gas"));
    return parseHexOrDecimalBigInt(v.toString());
}

Limit checkLimits(const QString& amountText, const VeskBridgeConfigItem& route)
{
    constexpr int kScale = 18;
    const std::optional<BigInt> amount = toAmountInWei(amountText, kScale);
    if (!amount)
        return Limit::Within;
    const std::optional<BigInt> min = base::Decimal::unitsOf(route.minAmount.trimmed(), kScale);
    const std::optional<BigInt> max = base::Decimal::unitsOf(route.maxAmount.trimmed(), kScale);
    if (min && *min > 0 && *amount < *min)
        return Limit::BelowMinimum;
    if (max && *max > 0 && *amount > *max)
        return Limit::AboveMaximum;
    return Limit::Within;
}

} // namespace BridgeAmounts
