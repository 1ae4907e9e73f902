#include "TronTransaction.h"

#include "TronAddress.h"
#include "WalletCoreLink.h"
#include "os/Clock.h"
#include "wallet/core/WalletCoreError.h"

#include <QCryptographicHash>
#include <QJsonArray>

namespace tron = tolvana::tron;

namespace {

constexpr int kTronCoinType = 195;

std::string bytesOf(const QJsonValue& hex)
{
    return QByteArray::fromHex(hex.toString().toLatin1()).toStdString();
}

// Integers of the node's JSON are int64 on the wire; Qt keeps them exact.
qint64 integerOf(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return 0;
    if (!value.isDouble())
        throw WalletCoreError(QStringLiteral("Tron raw data field %1 is not a number").arg(key));
    return value.toInteger();
}

std::string addressOf(const QJsonObject& object, const QString& key)
{
    const QString text = object.value(key).toString();
    return text.isEmpty() ? std::string() : TronAddress::toBytes(text).toStdString();
}

tron::Contract contractFromJson(const QJsonObject& json)
{
    tron::Contract contract;
    const QString type = json.value(QStringLiteral("type")).toString();
    const QJsonObject parameter = json.value(QStringLiteral("parameter")).toObject();
    const QJsonObject value = parameter.value(QStringLiteral("value")).toObject();
    contract.mutable_parameter()->set_type_url(parameter.value(QStringLiteral("type_url")).toString().toStdString());
    if (type == QLatin1String("TransferContract")) {
        tron::TransferContract transfer;
        transfer.set_owner_address(addressOf(value, QStringLiteral("owner_address")));
        transfer.set_to_address(addressOf(value, QStringLiteral("to_address")));
        transfer.set_amount(integerOf(value, QStringLiteral("amount")));
        contract.set_type(tron::Contract::TransferContract);
        contract.mutable_parameter()->set_value(transfer.SerializeAsString());
    } else if (type == QLatin1String("TriggerSmartContract")) {
        tron::TriggerSmartContract trigger;
        trigger.set_owner_address(addressOf(value, QStringLiteral("owner_address")));
        trigger.set_contract_address(addressOf(value, QStringLiteral("contract_address")));
        trigger.set_call_value(integerOf(value, QStringLiteral("call_value")));
        trigger.set_data(bytesOf(value.value(QStringLiteral("data"))));
        trigger.set_call_token_value(integerOf(value, QStringLiteral("call_token_value")));
        trigger.set_token_id(integerOf(value, QStringLiteral("token_id")));
        contract.set_type(tron::Contract::TriggerSmartContract);
        contract.mutable_parameter()->set_value(trigger.SerializeAsString());
    } else {
        throw WalletCoreError(QStringLiteral("Tron contract type %1 cannot be signed here").arg(type));
    }
    contract.set_permission_id(int(integerOf(json, QStringLiteral("Permission_id"))));
    return contract;
}

tron::TransactionRaw rawFromJson(const QJsonObject& json)
{
    tron::TransactionRaw raw;
    raw.set_ref_block_bytes(bytesOf(json.value(QStringLiteral("ref_block_bytes"))));
    raw.set_ref_block_num(integerOf(json, QStringLiteral("ref_block_num")));
    raw.set_ref_block_hash(bytesOf(json.value(QStringLiteral("ref_block_hash"))));
    raw.set_expiration(integerOf(json, QStringLiteral("expiration")));
    raw.set_data(bytesOf(json.value(QStringLiteral("data"))));
    raw.set_timestamp(integerOf(json, QStringLiteral("timestamp")));
    raw.set_fee_limit(integerOf(json, QStringLiteral("fee_limit")));
    for (const QJsonValue& contract : json.value(QStringLiteral("contract")).toArray())
        *raw.add_contract() = contractFromJson(contract.toObject());
    return raw;
}

QByteArray bytes(const std::string& value)
{
    return QByteArray::fromStdString(value);
}

void expectEqual(bool same, const char* field)
{
    if (!same)
        throw WalletCoreError(
            QStringLiteral("The Tron node built a transaction whose %1 differs from the request; nothing was signed")
                .arg(QLatin1String(field)));
}

} // namespace

tron::TransactionRaw TronTransaction::rawFromNode(const QJsonObject& transaction)
{
    const QJsonValue hex = transaction.value(QStringLiteral("raw_data_hex"));
    if (hex.isString()) {
        tron::TransactionRaw raw;
        if (!raw.ParseFromString(bytesOf(hex)))
            throw WalletCoreError(QStringLiteral("The Tron node sent raw data that cannot be read"));
        return raw;
    }
    const QJsonValue json = transaction.value(QStringLiteral("raw_data"));
    if (!json.isObject())
        throw WalletCoreError(QStringLiteral("The Tron node sent a transaction without raw data"));
    return rawFromJson(json.toObject());
}

void TronTransaction::check(const tron::TransactionRaw& raw, const TronExpectation& expected)
{
    // The network takes nothing that expires more than a day ahead; one the
    // node dated in the past would only ever be refused after signing.
    constexpr qint64 kMaxLifetimeMs = 24LL * 60 * 60 * 1000;
    const qint64 now = Clock::current().nowMs();
    expectEqual(raw.expiration() > now && raw.expiration() <= now + kMaxLifetimeMs, "expiration");
    expectEqual(raw.contract_size() == 1, "contract count");
    const tron::Contract& contract = raw.contract(0);
    if (expected.kind == TronExpectation::Kind::Transfer) {
        tron::TransferContract transfer;
        expectEqual(contract.type() == tron::Contract::TransferContract
                && transfer.ParseFromString(contract.parameter().value()),
            "contract type");
        expectEqual(bytes(transfer.owner_address()) == expected.owner, "owner");
        expectEqual(bytes(transfer.to_address()) == expected.to, "recipient");
        expectEqual(transfer.amount() == expected.amount, "amount");
        return;
    }
    tron::TriggerSmartContract trigger;
    expectEqual(contract.type() == tron::Contract::TriggerSmartContract
            && trigger.ParseFromString(contract.parameter().value()),
        "contract type");
    expectEqual(bytes(trigger.owner_address()) == expected.owner, "owner");
    expectEqual(bytes(trigger.contract_address()) == expected.to, "contract");
    expectEqual(bytes(trigger.data()) == expected.callData, "call data");
    expectEqual(trigger.call_value() == expected.amount, "call value");
    expectEqual(trigger.call_token_value() == 0 && trigger.token_id() == 0, "token value");
}

void TronTransaction::checkOwner(const tron::TransactionRaw& raw, const QByteArray& owner)
{
    if (raw.contract_size() == 0)
        throw WalletCoreError(QStringLiteral("The Tron transaction holds no contract"));
    for (const tron::Contract& contract : raw.contract()) {
        // Every Tron contract keeps its owner in field 1, so the transfer
        // layout reads it whatever the contract type.
        tron::TransferContract any;
        if (!any.ParseFromString(contract.parameter().value()) || bytes(any.owner_address()) != owner)
            throw WalletCoreError(QStringLiteral("Dapp transaction from %1 does not match the signing account")
                    .arg(any.owner_address().empty() ? QStringLiteral("nobody")
                                                     : TronAddress::toBase58(bytes(any.owner_address()))));
    }
}

QByteArray TronTransaction::serialize(const tron::TransactionRaw& raw)
{
    return QByteArray::fromStdString(raw.SerializeAsString());
}

QString TronTransaction::sign(tron::TransactionRaw raw, qint64 feeLimit, const QByteArray& key)
{
    raw.set_fee_limit(feeLimit);
    const QByteArray digest = QCryptographicHash::hash(serialize(raw), QCryptographicHash::Sha256);
    QByteArray signature = WalletCoreLink::signRaw(key, digest, kTronCoinType);
    if (signature.size() != 65)
        throw WalletCoreError(QStringLiteral("The signer gave a signature of %1 bytes").arg(signature.size()));
    signature[64] = char(signature.at(64) + 27);
    tron::Transaction transaction;
    *transaction.mutable_raw_data() = std::move(raw);
    transaction.add_signature(signature.toStdString());
    return QString::fromLatin1(QByteArray::fromStdString(transaction.SerializeAsString()).toHex());
}
