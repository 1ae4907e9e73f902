#include "TransferChecks.h"

#include "base/Decimal.h"
#include "wallet/formatters/InputFormat.h"

#include <QRegularExpression>
#include <algorithm>

TransferChecks::Result TransferChecks::check(const Input& in)
{
    Result result;
    auto refuse = [&](const char* text) {
        result.failure = QString::fromUtf8(text);
        return result;
    };
    if (in.secretLost)
        // text-check: allow (the wallet catalogue's source key)
        return refuse("该钱包的密钥已丢失，无法转账。请点首页的钱包名称，在钱包列表中重新导入它的助记词或私钥");
    if (in.amountText.isEmpty())
        // text-check: allow (the wallet catalogue's source key)
        return refuse("请输入转账数量");
    if (in.recipient.isEmpty())
        // text-check: allow (the wallet catalogue's source key)
        return refuse("请输入收款地址");
    bool validForSelected = false;
    try {
        if (!in.sendingCoinType || !in.isValid)
            // text-check: allow (the wallet catalogue's source key)
            return refuse("收款地址格式错误");
        in.isValid(in.recipient, int(*in.sendingCoinType));
        validForSelected = in.isValid(in.recipient, int(in.selectedCoinType));
    } catch (const std::exception&) {
        // text-check: allow (the wallet catalogue's source key)
        return refuse("收款地址格式错误");
    }
    if (!validForSelected)
        // text-check: allow (the wallet catalogue's source key)
        return refuse("转账地址输入错误");
    // Exactly as typed: more decimals than the coin has is no amount of it.
    const std::optional<BigInt> units = plainUnits(in.amountText, in.decimals);
    if (!units)
        // text-check: allow (the wallet catalogue's source key)
        return refuse("数量格式错误");
    const bool tron = in.selectedCoinType == kTronCoinType;
    const BigInt fee = tron ? BigInt(0) : in.fee;
    if (in.native) {
        if (*units + fee > in.balance)
            // text-check: allow (the wallet catalogue's source key)
            return refuse("可用余额不足");
    } else {
        if (*units > in.balance)
            // text-check: allow (the wallet catalogue's source key)
            return refuse("可用余额不足");
        if (!tron && in.nativeBalance < fee)
            // text-check: allow (the wallet catalogue's source key)
            return refuse("可用手续费不足");
    }
    result.units = *units;
    result.amount = base::Decimal::fromUnits(*units, in.decimals).toString();
    return result;
}

std::optional<TransferChecks::BigInt> TransferChecks::plainUnits(const QString& text, int decimals)
{
    static const QRegularExpression plain(QStringLiteral("^(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    return base::Decimal::unitsOf(text, decimals);
}

QString TransferChecks::availableText(const AmountFormatter& amount)
{
    const int places = std::min(amount.decimals, InputFormat::kAmountDecimals);
    const base::Decimal value = base::Decimal::fromUnits(amount.value, amount.decimals);
    return base::Decimal::fromUnits(value.toUnits(places, base::Decimal::Rounding::TowardZero), places).toString();
}
