#include "cards/ChainTransferRules.h"

#include "cards/generated/chain_networks_json.h"
#include "os/Log.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/remote/rpc/WalletCoreLink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cards {

const QList<ChainNetwork>& ChainTransferRules::networks()
{
    static const QList<ChainNetwork> table = [] {
        QList<ChainNetwork> rows;
        const QJsonArray data = QJsonDocument::fromJson(QByteArray(kChainNetworksJson)).array();
        for (const QJsonValue& value : data) {
            const QJsonObject o = value.toObject();
            rows.append({ o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("name")).toString(),
                o.value(QStringLiteral("desc")).toString(), o.value(QStringLiteral("enabled")).toBool(),
                o.value(QStringLiteral("coinType")).toInt(), o.value(QStringLiteral("depositKey")).toString() });
        }
        return rows;
    }();
    return table;
}

const ChainNetwork& ChainTransferRules::network(const QString& id)
{
    for (const ChainNetwork& n : networks())
        if (n.id == id)
            return n;
    return networks().first();
}

Decimal ChainTransferRules::amountOf(const QString& text)
{
    return CardMoney::typed(text).value_or(0);
}

Decimal ChainTransferRules::arrival(const Decimal& amount)
{
    return amount > kFee ? amount - kFee : Decimal(0);
}

std::optional<QString> ChainTransferRules::fillAll(const Decimal& balance)
{
    if (balance <= Decimal(0))
        return std::nullopt;
    return CardMoney::twoDown(balance);
}

QList<ChainTransferRules::Field> ChainTransferRules::fieldChecks(
    const QString& address, const QString& amount, const QString& code)
{
    QList<Field> checks;
    checks << (address.isEmpty() ? Field::AddressEmpty : Field::Ok);
    if (amount.isEmpty())
        checks << Field::AmountEmpty;
    else
        checks << (amountOf(amount) > Decimal(0) ? Field::Ok : Field::AmountInvalid);
    checks << (code.isEmpty() ? Field::CodeEmpty : Field::Ok);
    return checks;
}

ChainTransferRules::Submit ChainTransferRules::submitCheck(
    const QString& amountText, const Decimal& balance, const QString& address, const ChainNetwork& network)
{
    const Decimal amount = amountOf(amountText);
    if (!isSufficient(amount))
        return Submit::BelowMinimum;
    if (amount > balance)
        return Submit::Insufficient;
    if (!isValidAddress(address.trimmed(), network))
        return Submit::BadAddress;
    return Submit::Ok;
}

bool ChainTransferRules::isValidAddress(const QString& address, const ChainNetwork& network)
{
    if (address.isEmpty())
        return false;
    try {
        return WalletCoreLink::isValidAddress(address, network.coinType);
    } catch (const WalletCoreError& error) {
        Log::warn(QStringLiteral("【链上转账】地址校验不可用: ") + error.message());
        return false;
    }
}

QStringList ChainTransferRules::decodeHistory(const QString& stored, bool* ok)
{
    if (ok)
        *ok = true;
    if (stored.isEmpty())
        return {};
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8(), &error);
    QStringList addresses;
    bool valid = error.error == QJsonParseError::NoError && doc.isArray();
    for (const QJsonValue& value : doc.array()) {
        if (!value.isString()) {
            valid = false;
            break;
        }
        addresses << value.toString();
    }
    if (ok)
        *ok = valid;
    return valid ? addresses : QStringList();
}

QString ChainTransferRules::encodeHistory(const QStringList& addresses)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(addresses)).toJson(QJsonDocument::Compact));
}

QStringList ChainTransferRules::withAddress(const QStringList& history, const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return history;
    QStringList next { trimmed };
    for (const QString& entry : history)
        if (entry != trimmed && next.size() < kHistoryLimit)
            next << entry;
    return next;
}

QStringList ChainTransferRules::withoutAddress(const QStringList& history, const QString& address)
{
    QStringList next = history;
    next.removeAll(address);
    return next;
}

ChainTransferRules::Emphasis ChainTransferRules::emphasis(const QString& text)
{
    const int n = int(text.size());
    if (n <= 12)
        return {};
    return { 6, n - 6 };
}

} // namespace cards
