#include "TronTransaction.h"

#include "TronAddress.h"
#include "WalletCoreLink.h"
#include "os/Clock.h"
#include "signing/WalletSigning.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/utils/HexUtils.h"

#include <QCryptographicHash>
#include <QJsonArray>

namespace ws = walletsigning;

namespace {

constexpr int kTronCoinType = 195;

QByteArray bytesOf(const QJsonValue& hex)
{
    return QByteArray::fromHex(hex.toString().toLatin1());
}

// Integers of the node's JSON are int64 on the wire; Qt keeps them exact.
qint64 integerOf(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return 0;
    if (!value.isDouble())
        throw WalletCoreError(QStringLiteral("Tron raw data field %1 is not a number").arg(key));
    return nodeCount(value);
}

QByteArray addressOf(const QJsonObject& object, const QString& key)
{
    const QString text = object.value(key).toString();
    return text.isEmpty() ? QByteArray() : TronAddress::toBytes(text);
}

ws::TronContractFields contractFromJson(const QJsonObject& json)
{
    ws::TronContractFields contract;
    const QString type = json.value(QStringLiteral("type")).toString();
    const QJsonObject parameter = json.value(QStringLiteral("parameter")).toObject();
    const QJsonObject value = parameter.value(QStringLiteral("value")).toObject();
    contract.typeUrl = parameter.value(QStringLiteral("type_url")).toString();
    if (type == QLatin1String("TransferContract")) {
        contract.type = ws::kTronTransferContract;
        contract.transfer.owner = addressOf(value, QStringLiteral("owner_address"));
        contract.transfer.to = addressOf(value, QStringLiteral("to_address"));
        contract.transfer.amount = integerOf(value, QStringLiteral("amount"));
    } else if (type == QLatin1String("TriggerSmartContract")) {
        contract.type = ws::kTronTriggerSmartContract;
        contract.trigger.owner = addressOf(value, QStringLiteral("owner_address"));
        contract.trigger.contract = addressOf(value, QStringLiteral("contract_address"));
        contract.trigger.callValue = integerOf(value, QStringLiteral("call_value"));
        contract.trigger.data = bytesOf(value.value(QStringLiteral("data")));
        contract.trigger.callTokenValue = integerOf(value, QStringLiteral("call_token_value"));
        contract.trigger.tokenId = integerOf(value, QStringLiteral("token_id"));
    } else {
        throw WalletCoreError(QStringLiteral("Tron contract type %1 cannot be signed here").arg(type));
    }
    contract.permissionId = int(integerOf(json, QStringLiteral("Permission_id")));
    return contract;
}

QByteArray rawFromJson(const QJsonObject& json)
{
    ws::TronRawFields raw;
    raw.refBlockBytes = bytesOf(json.value(QStringLiteral("ref_block_bytes")));
    raw.refBlockNum = integerOf(json, QStringLiteral("ref_block_num"));
    raw.refBlockHash = bytesOf(json.value(QStringLiteral("ref_block_hash")));
    raw.expiration = integerOf(json, QStringLiteral("expiration"));
    raw.data = bytesOf(json.value(QStringLiteral("data")));
    raw.timestamp = integerOf(json, QStringLiteral("timestamp"));
    raw.feeLimit = integerOf(json, QStringLiteral("fee_limit"));
    for (const QJsonValue& contract : json.value(QStringLiteral("contract")).toArray())
        raw.contracts << contractFromJson(contract.toObject());
    return WalletCoreLink::signing().tronRaw(raw);
}

ws::TronRawView read(const QByteArray& raw)
{
    std::optional<ws::TronRawView> view = WalletCoreLink::signing().tronReadRaw(raw);
    if (!view)
        throw WalletCoreError(QStringLiteral("The Tron node sent raw data that cannot be read"));
    return std::move(*view);
}

void expectEqual(bool same, const char* field)
{
    if (!same)
        throw WalletCoreError(
            QStringLiteral("The Tron node built a transaction whose %1 differs from the request; nothing was signed")
                .arg(QLatin1String(field)));
}

} // namespace

QByteArray TronTransaction::rawFromNode(const QJsonObject& transaction)
{
    const QJsonValue hex = transaction.value(QStringLiteral("raw_data_hex"));
    if (hex.isString())
        return read(bytesOf(hex)).serialized;
    const QJsonValue json = transaction.value(QStringLiteral("raw_data"));
    if (!json.isObject())
        throw WalletCoreError(QStringLiteral("The Tron node sent a transaction without raw data"));
    return rawFromJson(json.toObject());
}

void TronTransaction::check(const QByteArray& bytes, const TronExpectation& expected)
{
    const ws::TronRawView raw = read(bytes);
    // The network takes nothing that expires more than a day ahead; one the
    // node dated in the past would only ever be refused after signing.
    constexpr qint64 kMaxLifetimeMs = 24LL * 60 * 60 * 1000;
    const qint64 now = Clock::current().nowMs();
    expectEqual(raw.expiration > now && raw.expiration <= now + kMaxLifetimeMs, "expiration");
    expectEqual(raw.contracts.size() == 1, "contract count");
    const ws::TronContractView& contract = raw.contracts.first();
    if (expected.kind == TronExpectation::Kind::Transfer) {
        expectEqual(contract.type == ws::kTronTransferContract && contract.transfer, "contract type");
        const ws::TronTransfer& transfer = *contract.transfer;
        expectEqual(transfer.owner == expected.owner, "owner");
        expectEqual(transfer.to == expected.to, "recipient");
        expectEqual(transfer.amount == expected.amount, "amount");
        return;
    }
    expectEqual(contract.type == ws::kTronTriggerSmartContract && contract.trigger, "contract type");
    const ws::TronTrigger& trigger = *contract.trigger;
    expectEqual(trigger.owner == expected.owner, "owner");
    expectEqual(trigger.contract == expected.to, "contract");
    expectEqual(trigger.data == expected.callData, "call data");
    expectEqual(trigger.callValue == expected.amount, "call value");
    expectEqual(trigger.callTokenValue == 0 && trigger.tokenId == 0, "token value");
}

void TronTransaction::checkOwner(const QByteArray& bytes, const QByteArray& owner)
{
    const ws::TronRawView raw = read(bytes);
    if (raw.contracts.isEmpty())
        throw WalletCoreError(QStringLiteral("The Tron transaction holds no contract"));
    for (const ws::TronContractView& contract : raw.contracts) {
        // Every Tron contract keeps its owner in field 1, so the transfer
        // layout reads it whatever the contract type.
        const QByteArray found = contract.transfer ? contract.transfer->owner : QByteArray();
        if (!contract.transfer || found != owner)
            throw WalletCoreError(QStringLiteral("Dapp transaction from %1 does not match the signing account")
                    .arg(found.isEmpty() ? QStringLiteral("nobody") : TronAddress::toBase58(found)));
    }
}

QString TronTransaction::sign(const QByteArray& raw, qint64 feeLimit, const QByteArray& key)
{
    const ws::Table& signing = WalletCoreLink::signing();
    const std::optional<QByteArray> limited = signing.tronWithFeeLimit(raw, feeLimit);
    if (!limited)
        throw WalletCoreError(QStringLiteral("The Tron node sent raw data that cannot be read"));
    const QByteArray digest = QCryptographicHash::hash(*limited, QCryptographicHash::Sha256);
    QByteArray signature = WalletCoreLink::signRaw(key, digest, kTronCoinType);
    if (signature.size() != 65)
        throw WalletCoreError(QStringLiteral("The signer gave a signature of %1 bytes").arg(signature.size()));
    signature[64] = char(signature.at(64) + 27);
    const std::optional<QByteArray> transaction = signing.tronTransaction(*limited, signature);
    if (!transaction)
        throw WalletCoreError(QStringLiteral("The Tron node sent raw data that cannot be read"));
    return QString::fromLatin1(transaction->toHex());
}
