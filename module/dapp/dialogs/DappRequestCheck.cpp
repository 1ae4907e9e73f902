#include "DappRequestCheck.h"

#include "wallet/core/AddressFormatter.h"
#include "wallet/utils/HexUtils.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

const char* const kQuantities[]
    = { "value", "gas", "gasPrice", "maxFeePerGas", "maxPriorityFeePerGas", "nonce", "chainId" };

bool present(const QVariantMap& map, const char* key)
{
    const QVariant v = map.value(QLatin1String(key));
    return v.isValid() && !v.isNull();
}

[[noreturn]] void invalid(const char* key, const char* what)
{
    throw DappRequestError(
        DappRequestError::kInvalidParams, QStringLiteral("invalid params: \"%1\" %2").arg(QLatin1String(key), what));
}

QString hexQuantity(const boost::multiprecision::cpp_int& value)
{
    std::ostringstream out;
    out << std::hex << value;
    return QStringLiteral("0x") + QString::fromStdString(out.str());
}

} // namespace

bool DappRequestCheck::isAddress(const QVariant& value)
{
    static const QRegularExpression address(QStringLiteral("^0x[0-9a-fA-F]{40}$"));
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    if (!address.match(text).hasMatch())
        return false;
    // Mixed case is a checksum: a typo in it sends money to no one's key.
    const QStringView digits = QStringView(text).sliced(2);
    if (digits.toString().toLower() == digits || digits.toString().toUpper() == digits)
        return true;
    return AddressFormatter::toEIP55(text) == text;
}

QVariantMap DappRequestCheck::transaction(const QVariant& transaction, const QString& walletAddress, qint64 networkId)
{
    if (transaction.typeId() != QMetaType::QVariantMap)
        throw DappRequestError(DappRequestError::kInvalidParams, QStringLiteral("invalid params: not a transaction"));
    QVariantMap tx = transaction.toMap();
    // A null field is one the page left out.
    for (auto it = tx.begin(); it != tx.end();)
        it = it.value().isNull() ? tx.erase(it) : std::next(it);
    if (!isAddress(tx.value(QStringLiteral("to"))))
        invalid("to", "must be an address");
    if (present(tx, "from")) {
        if (!isAddress(tx.value(QStringLiteral("from"))))
            invalid("from", "must be an address");
        if (tx.value(QStringLiteral("from")).toString().compare(walletAddress, Qt::CaseInsensitive) != 0)
            throw DappRequestError(
                DappRequestError::kUnauthorized, QStringLiteral("the sender is not this wallet's account"));
    }
    for (const char* key : kQuantities) {
        if (!tx.contains(QLatin1String(key)))
            continue;
        const QVariant v = tx.value(QLatin1String(key));
        if (v.typeId() != QMetaType::QString)
            invalid(key, "must be a quantity text");
        try {
            tx.insert(QLatin1String(key), hexQuantity(parseQuantity(v.toString())));
        } catch (const std::exception&) {
            invalid(key, "must be a hex quantity below 2^256");
        }
    }
    // A limit no transaction can run on is refused before any fee is shown
    // for it: below a plain transfer's intrinsic gas, or above any block.
    if (tx.contains(QStringLiteral("gas"))) {
        const boost::multiprecision::cpp_int gas = parseQuantity(tx.value(QStringLiteral("gas")).toString());
        if (gas < kTransferGas)
            invalid("gas", "is below the 21000 a transfer needs");
        if (gas > kMaxGasLimit)
            invalid("gas", "is more than a block holds");
    }
    if (tx.contains(QStringLiteral("data"))) {
        const QVariant data = tx.value(QStringLiteral("data"));
        bool ok = data.typeId() == QMetaType::QString && data.toString().startsWith(QLatin1String("0x"));
        if (ok) {
            try {
                hexToBytes(data.toString());
            } catch (const std::exception&) {
                ok = false;
            }
        }
        if (!ok)
            invalid("data", "must be \"0x\" and hex bytes");
    }
    // A transaction for another chain is not this request's to send.
    if (tx.contains(QStringLiteral("chainId")) && chainIdOf(tx.value(QStringLiteral("chainId"))) != networkId)
        invalid("chainId", "is not the chain the request is served on");
    return tx;
}

QString DappRequestCheck::message(const QVariant& message, const char* key)
{
    if (message.typeId() != QMetaType::QString)
        invalid(key, "must be a hex text");
    const QString text = message.toString();
    const QStringView digits = QStringView(text).mid(text.startsWith(QLatin1String("0x")) ? 2 : 0);
    // The size first: a page's megabytes are not scanned.
    if (digits.size() > 2 * kMaxMessageBytes)
        invalid(key, "is longer than 128 KiB");
    const auto hexDigit
        = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); };
    if (digits.size() % 2 != 0 || !std::all_of(digits.begin(), digits.end(), hexDigit))
        invalid(key, "must be a hex text");
    return text;
}

std::optional<boost::multiprecision::cpp_int> DappRequestCheck::gasLimit(const QVariantMap& checked)
{
    if (!checked.contains(QStringLiteral("gas")))
        return std::nullopt;
    return parseQuantity(checked.value(QStringLiteral("gas")).toString());
}

void DappRequestCheck::account(const QVariant& named, const QString& walletAddress)
{
    if (!named.isValid() || named.isNull())
        return;
    if (named.typeId() != QMetaType::QString || named.toString().compare(walletAddress, Qt::CaseInsensitive) != 0)
        throw DappRequestError(DappRequestError::kUnauthorized, QStringLiteral("the account is not this wallet's"));
}

void DappRequestCheck::typedDataChain(const QString& json, qint64 networkId)
{
    const QVariantMap domain
        = QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("domain")).toObject().toVariantMap();
    if (domain.contains(QStringLiteral("chainId")) && chainIdOf(domain.value(QStringLiteral("chainId"))) != networkId)
        throw DappRequestError(DappRequestError::kInvalidParams,
            QStringLiteral("invalid params: the domain's \"chainId\" is not the chain the request is served on"));
}

std::optional<qint64> DappRequestCheck::wholeNumber(double value)
{
    // 2^63 is exact as a double; every double below it in magnitude casts.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(value) || value != std::floor(value) || value < -kLimit || value >= kLimit)
        return std::nullopt;
    return qint64(value);
}

std::optional<qint64> DappRequestCheck::chainIdOf(const QVariant& value)
{
    try {
        if (value.typeId() == QMetaType::QString) {
            const boost::multiprecision::cpp_int n = parseQuantity(value.toString());
            if (n <= std::numeric_limits<qint64>::max())
                return qint64(n);
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
            || value.typeId() == QMetaType::Int) {
            const double v = value.toDouble();
            if (v >= 0 && v <= 9007199254740991.0 && v == std::floor(v))
                return qint64(v);
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}
