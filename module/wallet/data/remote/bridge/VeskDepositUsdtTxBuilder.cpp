#include "wallet/data/remote/bridge/VeskDepositUsdtTxBuilder.h"

#include "base/Common.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/remote/rpc/AbiFunction.h"

#include <QRegularExpression>

namespace {

using BigInt = VeskDepositUsdtTxBuilder::BigInt;

bool isLowerHex(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]*$"));
    return hex.match(text).hasMatch();
}

BigInt parseDecimal(const QString& digits)
{
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    if (!number.match(digits).hasMatch())
        throw WalletCoreError(QStringLiteral("Invalid number: ") + digits);
    return kit::Common::safeParesBigInt(digits);
}

} // namespace

QString VeskDepositUsdtTxBuilder::uintWord(const BigInt& value)
{
    if (value < 0)
        throw WalletCoreError(QStringLiteral("uint value must be >= 0"));
    // A value of 2^256 or more has no word: refused, never written as 65 digits.
    return QString::fromLatin1(AbiFunction::word(value).toHex());
}

QString VeskDepositUsdtTxBuilder::addressWord(const QString& address)
{
    QString digits = address.toLower();
    if (digits.startsWith(QLatin1String("0x")))
        digits.remove(0, 2);
    if (digits.size() != 40 || !isLowerHex(digits))
        throw WalletCoreError(QStringLiteral("invalid address: ") + address);
    return digits.rightJustified(64, QLatin1Char('0'));
}

QString VeskDepositUsdtTxBuilder::buildData(const BigInt& amount, const BigInt& bizId, const BigInt& dstChainId,
    const BigInt& feeAmount, bool feeEnabled, const QString& feeReceiver, const BigInt& orderType,
    const QString& receiver, const QString& signature)
{
    QString sig = signature.trimmed().toLower();
    if (sig.startsWith(QLatin1String("0x")))
        sig.remove(0, 2);
    if (!isLowerHex(sig))
        throw WalletCoreError(QStringLiteral("invalid hex bytes"));
    if (sig.size() % 2)
        sig.prepend(QLatin1Char('0'));
    const int length = int(sig.size() / 2);
    const int padded = (length + 31) / 32 * 32;
    sig += QString(2 * (padded - length), QLatin1Char('0'));

    QString data = QStringLiteral("0x") + QLatin1String(kDepositSelector);
    data += uintWord(amount);
    data += uintWord(dstChainId);
    data += addressWord(receiver);
    data += uintWord(bizId);
    data += uintWord(orderType);
    data += uintWord(feeEnabled ? 1 : 0);
    data += uintWord(feeAmount);
    data += addressWord(feeReceiver);
    data += uintWord(9 * 32);
    data += uintWord(length);
    data += sig;
    return data;
}

BigInt VeskDepositUsdtTxBuilder::decimalToWei(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    const QStringList parts = trimmed.split(QLatin1Char('.'));
    const QString whole = parts.at(0).isEmpty() ? QStringLiteral("0") : parts.at(0);
    QString fraction = parts.size() > 1 ? parts.at(1) : QString();
    fraction = fraction.left(18).leftJustified(18, QLatin1Char('0'));
    BigInt ten18 = 1;
    for (int i = 0; i < 18; ++i)
        ten18 *= 10;
    return parseDecimal(whole) * ten18 + parseDecimal(fraction);
}
