#include "FakeTronNode.h"

#include "os/Clock.h"
#include "walletcore/Base58.h"
#include "walletcore/Hash.h"
#include "walletcore/Secp256k1.h"
#include "walletcore/proto/tron_transaction.pb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

namespace wc = tolvana::walletcore;
namespace tron = tolvana::tron;

namespace faketron {

namespace {

wc::Bytes toBytes(const QByteArray& data)
{
    return wc::Bytes(data.cbegin(), data.cend());
}

QByteArray fromBytes(const wc::Bytes& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
}

// 21 address bytes of either text form; empty when it is neither.
QByteArray addressBytes(const QString& address)
{
    static const QRegularExpression hex(QStringLiteral("^(0x)?(41[0-9a-fA-F]{40})$"));
    const QRegularExpressionMatch match = hex.match(address);
    if (match.hasMatch())
        return QByteArray::fromHex(match.captured(2).toLatin1());
    const auto decoded = wc::base58::decodeCheck(address.toStdString());
    if (!decoded || decoded->size() != 21 || (*decoded)[0] != 0x41)
        return {};
    return fromBytes(*decoded);
}

QString base58Of(const QByteArray& bytes21)
{
    return QString::fromStdString(wc::base58::encodeCheck(toBytes(bytes21)));
}

QString hexOf(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QByteArray word(quint64 value)
{
    QByteArray out(32, '\0');
    for (int i = 0; i < 8; ++i)
        out[31 - i] = char((value >> (8 * i)) & 0xff);
    return out;
}

QByteArray stringResult(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray padded = utf8;
    padded.append(QByteArray((32 - utf8.size() % 32) % 32, '\0'));
    return word(32) + word(quint64(utf8.size())) + padded;
}

// The raw bytes of field 1 (the raw data) as they were sent, for the id.
std::optional<QByteArray> rawBytesOf(const QByteArray& transaction)
{
    google::protobuf::io::CodedInputStream input(
        reinterpret_cast<const quint8*>(transaction.constData()), int(transaction.size()));
    while (const quint32 tag = input.ReadTag()) {
        if (tag == ((1u << 3) | 2u)) {
            quint32 size = 0;
            std::string raw;
            if (!input.ReadVarint32(&size) || !input.ReadString(&raw, int(size)))
                return std::nullopt;
            return QByteArray::fromStdString(raw);
        }
        if (!google::protobuf::internal::WireFormatLite::SkipField(&input, tag))
            return std::nullopt;
    }
    return std::nullopt;
}

// Raw data with the block reference, expiration and time of the header and
// its one contract.
tron::TransactionRaw rawOf(const QJsonObject& header, tron::Contract::ContractType type, const QString& typeName,
    const google::protobuf::Message& parameter)
{
    tron::TransactionRaw raw;
    raw.set_ref_block_bytes(
        QByteArray::fromHex(header.value(QStringLiteral("ref_block_bytes")).toString().toLatin1()).toStdString());
    raw.set_ref_block_hash(
        QByteArray::fromHex(header.value(QStringLiteral("ref_block_hash")).toString().toLatin1()).toStdString());
    raw.set_expiration(header.value(QStringLiteral("expiration")).toInteger());
    raw.set_timestamp(header.value(QStringLiteral("timestamp")).toInteger());
    tron::Contract* contract = raw.add_contract();
    contract->set_type(type);
    contract->mutable_parameter()->set_type_url(("type.googleapis.com/protocol." + typeName).toStdString());
    contract->mutable_parameter()->set_value(parameter.SerializeAsString());
    return raw;
}

// The JSON raw data: the header and its one contract.
QJsonObject withContract(QJsonObject header, const QString& type, const QJsonObject& value)
{
    const QJsonObject parameter { { QStringLiteral("type_url"),
                                      QStringLiteral("type.googleapis.com/protocol.") + type },
        { QStringLiteral("value"), value } };
    header.insert(QStringLiteral("contract"),
        QJsonArray { QJsonObject { { QStringLiteral("type"), type }, { QStringLiteral("parameter"), parameter } } });
    return header;
}

QJsonObject errorAnswer(const QString& text)
{
    return QJsonObject { { QStringLiteral("Error"), text } };
}

} // namespace

FakeTronNode::FakeTronNode(fakehttp::HttpServer& server)
    : server_(server)
{
    parameters_ = { { QStringLiteral("getTransactionFee"), 1000 }, { QStringLiteral("getEnergyFee"), 420 } };
    const QStringList paths { QStringLiteral("/wallet/getnowblock"), QStringLiteral("/wallet/getaccount"),
        QStringLiteral("/wallet/getchainparameters"), QStringLiteral("/wallet/gettransactioninfobyid"),
        QStringLiteral("/wallet/triggersmartcontract"), QStringLiteral("/wallet/triggerconstantcontract"),
        QStringLiteral("/wallet/createtransaction"), QStringLiteral("/wallet/broadcasthex"),
        QStringLiteral("/wallet/getassetissuebyid"), QStringLiteral("/walletextension/gettransactionsfromthis"),
        QStringLiteral("/walletextension/gettransactionstothis") };
    for (const QString& path : paths)
        server_.route("POST", path, [this, path](const fakehttp::Request& request) {
            return answer(path, QJsonDocument::fromJson(request.body).object());
        });
}

QString FakeTronNode::normalize(const QString& address)
{
    const QByteArray bytes = addressBytes(address);
    return bytes.isEmpty() ? QString() : base58Of(bytes);
}

QString FakeTronNode::addressOfPublicKey(const QByteArray& publicKey65)
{
    const wc::Bytes hash = wc::hash::keccak256(toBytes(publicKey65.mid(1)));
    return base58Of(QByteArray(1, 0x41) + fromBytes(hash).right(20));
}

void FakeTronNode::setBalance(const QString& address, qint64 sun)
{
    balances_.insert(normalize(address), sun);
}
qint64 FakeTronNode::balance(const QString& address) const
{
    return balances_.value(normalize(address));
}

void FakeTronNode::addAssetIssue(
    qint64 id, const QString& owner, const QString& name, const QString& abbr, int precision)
{
    issues_.insert(id, AssetIssue { normalize(owner), name, abbr, precision });
}

void FakeTronNode::setAssetHolding(const QString& address, qint64 id, qint64 amount)
{
    holdings_[normalize(address)].insert(QString::number(id), amount);
}

QString FakeTronNode::addToken(const QString& name, const QString& symbol, int decimals)
{
    QByteArray bytes(21, '\0');
    bytes[0] = 0x41;
    bytes[1] = char(0xc0);
    bytes[20] = char(++tokenCounter_);
    const QString address = base58Of(bytes);
    tokens_.insert(address, Token { name, symbol, decimals, {} });
    return address;
}

void FakeTronNode::setTokenBalance(const QString& token, const QString& owner, qint64 amount)
{
    tokens_[normalize(token)].balances.insert(normalize(owner), amount);
}

qint64 FakeTronNode::tokenBalance(const QString& token, const QString& owner) const
{
    return tokens_.value(normalize(token)).balances.value(normalize(owner));
}

void FakeTronNode::setChainParameter(const QString& key, qint64 value)
{
    for (qsizetype i = 0; i < parameters_.size(); ++i)
        if (parameters_.at(i).first == key) {
            if (value < 0)
                parameters_.removeAt(i);
            else
                parameters_[i].second = value;
            return;
        }
    if (value >= 0)
        parameters_.append({ key, value });
}

void FakeTronNode::setError(const QString& path, const QString& text)
{
    if (text.isEmpty())
        errors_.remove(path);
    else
        errors_.insert(path, text);
}

fakehttp::Response FakeTronNode::answer(const QString& path, const QJsonObject& body)
{
    lastRequests_.insert(path, body);
    if (errors_.contains(path))
        return fakehttp::Response::json(QJsonDocument(errorAnswer(errors_.value(path))).toJson(QJsonDocument::Compact));
    return fakehttp::Response::json(QJsonDocument(handle(path, body)).toJson(QJsonDocument::Compact));
}

QJsonObject FakeTronNode::handle(const QString& path, const QJsonObject& body)
{
    if (path == QLatin1String("/wallet/getnowblock"))
        return QJsonObject { { QStringLiteral("blockID"),
                                 QStringLiteral("%1").arg(blockNumber_, 64, 16, QLatin1Char('0')) },
            { QStringLiteral("block_header"),
                QJsonObject {
                    { QStringLiteral("raw_data"), QJsonObject { { QStringLiteral("number"), blockNumber_ } } } } } };
    if (path == QLatin1String("/wallet/getaccount"))
        return account(body);
    if (path == QLatin1String("/wallet/getchainparameters")) {
        QJsonArray list;
        for (const auto& [key, value] : parameters_)
            list.append(QJsonObject { { QStringLiteral("key"), key }, { QStringLiteral("value"), value } });
        return QJsonObject { { QStringLiteral("chainParameter"), list } };
    }
    if (path == QLatin1String("/wallet/gettransactioninfobyid"))
        return infos_.value(body.value(QStringLiteral("value")).toString());
    if (path == QLatin1String("/wallet/triggersmartcontract"))
        return constantCall(body, false);
    if (path == QLatin1String("/wallet/triggerconstantcontract"))
        return constantCall(body, true);
    if (path == QLatin1String("/wallet/createtransaction"))
        return createTransaction(body);
    if (path == QLatin1String("/wallet/broadcasthex"))
        return broadcast(body);
    if (path.startsWith(QLatin1String("/walletextension/")))
        return transactionsOf(body, path.endsWith(QLatin1String("fromthis")));
    // getassetissuebyid
    const qint64 id = body.value(QStringLiteral("value")).toInteger();
    if (!issues_.contains(id))
        return {};
    const AssetIssue issue = issues_.value(id);
    QJsonObject out { { QStringLiteral("owner_address"), hexOf(addressBytes(issue.owner)) },
        { QStringLiteral("name"), hexOf(issue.name.toUtf8()) }, { QStringLiteral("abbr"), hexOf(issue.abbr.toUtf8()) },
        { QStringLiteral("id"), QString::number(id) } };
    // Zero is left out, as the node leaves out default values.
    if (issue.precision != 0)
        out.insert(QStringLiteral("precision"), issue.precision);
    return out;
}

QJsonObject FakeTronNode::account(const QJsonObject& body) const
{
    const QString address = normalize(body.value(QStringLiteral("address")).toString());
    if (address.isEmpty())
        return errorAnswer(QStringLiteral("INVALID base58 String"));
    if (!balances_.contains(address) && !holdings_.contains(address))
        return {};
    QJsonObject out { { QStringLiteral("address"), address } };
    if (balances_.value(address) != 0)
        out.insert(QStringLiteral("balance"), balances_.value(address));
    QJsonArray assets;
    const QHash<QString, qint64> held = holdings_.value(address);
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        assets.append(QJsonObject { { QStringLiteral("key"), it.key() }, { QStringLiteral("value"), it.value() } });
    if (!assets.isEmpty())
        out.insert(QStringLiteral("assetV2"), assets);
    return out;
}

QJsonObject FakeTronNode::rawHeader() const
{
    const qint64 now = Clock::current().nowMs();
    const QByteArray refBytes = QByteArray::fromHex(
        QString::number(blockNumber_ & 0xffff, 16).rightJustified(4, QLatin1Char('0')).toLatin1());
    const QByteArray refHash = fromBytes(wc::hash::sha256(toBytes(QByteArray::number(blockNumber_)))).left(8);
    return QJsonObject { { QStringLiteral("ref_block_bytes"), hexOf(refBytes) },
        { QStringLiteral("ref_block_hash"), hexOf(refHash) }, { QStringLiteral("expiration"), now + lifetimeMs_ },
        { QStringLiteral("timestamp"), now } };
}

QJsonObject FakeTronNode::transactionOf(const QByteArray& rawBytes, const QJsonObject& rawJson, bool visible) const
{
    QJsonObject out { { QStringLiteral("visible"), visible },
        { QStringLiteral("txID"), hexOf(fromBytes(wc::hash::sha256(toBytes(rawBytes)))) },
        { QStringLiteral("raw_data"), rawJson } };
    if (rawDataHex_)
        out.insert(QStringLiteral("raw_data_hex"), hexOf(rawBytes));
    return out;
}

QJsonObject FakeTronNode::constantCall(const QJsonObject& body, bool buildTransaction)
{
    const QString owner = normalize(body.value(QStringLiteral("owner_address")).toString());
    const QString contract = normalize(body.value(QStringLiteral("contract_address")).toString());
    if (owner.isEmpty() || contract.isEmpty())
        return errorAnswer(QStringLiteral("INVALID address"));
    const QString dataText = body.contains(QStringLiteral("data")) ? body.value(QStringLiteral("data")).toString()
                                                                   : body.value(QStringLiteral("parameter")).toString();
    QByteArray data = QByteArray::fromHex(dataText.toLatin1());
    const QByteArray selector = data.left(4);
    QByteArray result;
    if (tokens_.contains(contract)) {
        const Token& token = tokens_[contract];
        if (selector == QByteArray::fromHex("70a08231")) { // balanceOf(address)
            const QString who = base58Of(QByteArray(1, 0x41) + data.mid(4 + 12, 20));
            result = word(quint64(token.balances.value(who)));
        } else if (selector == QByteArray::fromHex("06fdde03")) {
            result = stringResult(token.name);
        } else if (selector == QByteArray::fromHex("95d89b41")) {
            result = stringResult(token.symbol);
        } else if (selector == QByteArray::fromHex("313ce567")) {
            result = word(quint64(token.decimals));
        } else if (selector == QByteArray::fromHex("a9059cbb")) {
            result = word(1);
        }
    }
    QJsonObject out { { QStringLiteral("result"), QJsonObject { { QStringLiteral("result"), true } } },
        { QStringLiteral("constant_result"), QJsonArray { hexOf(result) } } };
    if (!buildTransaction)
        return out;
    out.insert(QStringLiteral("energy_used"), energyUsed_);
    // The node builds the call it was asked for, unless told to swap the token's recipient.
    if (!swapRecipient_.isEmpty() && selector == QByteArray::fromHex("a9059cbb"))
        data = selector + QByteArray(12, '\0') + addressBytes(swapRecipient_).mid(1) + data.mid(36);
    tron::TriggerSmartContract trigger;
    trigger.set_owner_address(addressBytes(owner).toStdString());
    trigger.set_contract_address(addressBytes(contract).toStdString());
    trigger.set_data(data.toStdString());
    const qint64 callValue = body.value(QStringLiteral("call_value")).toInteger();
    trigger.set_call_value(callValue);
    const QJsonObject header = rawHeader();
    const tron::TransactionRaw raw
        = rawOf(header, tron::Contract::TriggerSmartContract, QStringLiteral("TriggerSmartContract"), trigger);
    QJsonObject value { { QStringLiteral("owner_address"), owner }, { QStringLiteral("contract_address"), contract },
        { QStringLiteral("data"), hexOf(data) } };
    if (callValue > 0)
        value.insert(QStringLiteral("call_value"), callValue);
    const QJsonObject rawJson = withContract(header, QStringLiteral("TriggerSmartContract"), value);
    out.insert(QStringLiteral("transaction"),
        transactionOf(QByteArray::fromStdString(raw.SerializeAsString()), rawJson, true));
    return out;
}

QJsonObject FakeTronNode::createTransaction(const QJsonObject& body)
{
    const QString owner = normalize(body.value(QStringLiteral("owner_address")).toString());
    QString to = normalize(body.value(QStringLiteral("to_address")).toString());
    const qint64 amount = body.value(QStringLiteral("amount")).toInteger();
    if (owner.isEmpty() || to.isEmpty())
        return errorAnswer(QStringLiteral("INVALID address"));
    if (amount <= 0)
        return errorAnswer(QStringLiteral("Validate TransferContract error, amount must be greater than 0."));
    if (balances_.value(owner) < amount)
        return errorAnswer(QStringLiteral("Validate TransferContract error, balance is not sufficient."));
    if (!swapRecipient_.isEmpty())
        to = normalize(swapRecipient_);
    tron::TransferContract transfer;
    transfer.set_owner_address(addressBytes(owner).toStdString());
    transfer.set_to_address(addressBytes(to).toStdString());
    transfer.set_amount(amount);
    const QJsonObject header = rawHeader();
    const tron::TransactionRaw raw
        = rawOf(header, tron::Contract::TransferContract, QStringLiteral("TransferContract"), transfer);
    const QJsonObject value { { QStringLiteral("owner_address"), hexOf(addressBytes(owner)) },
        { QStringLiteral("to_address"), hexOf(addressBytes(to)) }, { QStringLiteral("amount"), amount } };
    const QJsonObject rawJson = withContract(header, QStringLiteral("TransferContract"), value);
    return transactionOf(QByteArray::fromStdString(raw.SerializeAsString()), rawJson, false);
}

QJsonObject FakeTronNode::broadcast(const QJsonObject& body)
{
    const QByteArray bytes = QByteArray::fromHex(body.value(QStringLiteral("transaction")).toString().toLatin1());
    tron::Transaction transaction;
    const std::optional<QByteArray> rawBytes = rawBytesOf(bytes);
    if (!rawBytes || !transaction.ParseFromString(bytes.toStdString()) || transaction.raw_data().contract_size() != 1)
        return QJsonObject { { QStringLiteral("result"), false },
            { QStringLiteral("code"), QStringLiteral("OTHER_ERROR") },
            { QStringLiteral("message"), hexOf("cannot read the transaction") } };
    const QByteArray digest = fromBytes(wc::hash::sha256(toBytes(*rawBytes)));
    Broadcast record;
    record.txid = hexOf(digest);
    record.feeLimit = transaction.raw_data().fee_limit();
    const tron::Contract& contract = transaction.raw_data().contract(0);
    if (contract.type() == tron::Contract::TransferContract) {
        tron::TransferContract transfer;
        transfer.ParseFromString(contract.parameter().value());
        record.contractType = QStringLiteral("TransferContract");
        record.owner = base58Of(QByteArray::fromStdString(transfer.owner_address()));
        record.to = base58Of(QByteArray::fromStdString(transfer.to_address()));
        record.amount = transfer.amount();
    } else {
        tron::TriggerSmartContract trigger;
        trigger.ParseFromString(contract.parameter().value());
        record.contractType = QStringLiteral("TriggerSmartContract");
        record.owner = base58Of(QByteArray::fromStdString(trigger.owner_address()));
        record.to = base58Of(QByteArray::fromStdString(trigger.contract_address()));
        record.amount = trigger.call_value();
        record.data = QByteArray::fromStdString(trigger.data());
    }
    if (transaction.signature_size() == 1 && transaction.signature(0).size() == 65) {
        try {
            const wc::Bytes publicKey
                = wc::secp256k1::recover(toBytes(QByteArray::fromStdString(transaction.signature(0))), toBytes(digest));
            record.signer = addressOfPublicKey(fromBytes(publicKey));
        } catch (const std::exception&) {
        }
    }
    const auto refuse = [&](const QString& code, const QString& message) {
        record.code = code;
        broadcasts_.append(record);
        return QJsonObject { { QStringLiteral("result"), false }, { QStringLiteral("code"), code },
            { QStringLiteral("txid"), record.txid }, { QStringLiteral("message"), hexOf(message.toUtf8()) } };
    };
    if (record.signer.isEmpty() || record.signer != record.owner)
        return refuse(QStringLiteral("SIGERROR"), QStringLiteral("Validate signature error"));
    if (transaction.raw_data().expiration() <= Clock::current().nowMs())
        return refuse(QStringLiteral("TRANSACTION_EXPIRATION_ERROR"), QStringLiteral("Transaction expired"));
    QJsonObject receipt;
    // The TRX burnt for the transaction, in sun: a transfer lives on the free
    // bandwidth, a contract call pays its energy at the chain's energy price.
    qint64 fee = 0;
    if (record.contractType == QLatin1String("TransferContract")) {
        if (balances_.value(record.owner) < record.amount)
            return refuse(QStringLiteral("CONTRACT_VALIDATE_ERROR"), QStringLiteral("balance is not sufficient"));
        balances_[record.owner] -= record.amount;
        balances_[record.to] += record.amount;
        receipt.insert(QStringLiteral("net_usage"), 268);
    } else {
        if (record.feeLimit <= 0)
            return refuse(QStringLiteral("CONTRACT_VALIDATE_ERROR"), QStringLiteral("feeLimit must be >= 0"));
        Token* token = tokens_.contains(record.to) ? &tokens_[record.to] : nullptr;
        bool success = false;
        qint64 energyPrice = 0;
        for (const auto& [key, value] : parameters_)
            if (key == QLatin1String("getEnergyFee"))
                energyPrice = value;
        const qint64 energyFee = energyUsed_ * energyPrice;
        const bool paid = balances_.value(record.owner) >= energyFee;
        fee = paid ? energyFee : balances_.value(record.owner);
        balances_[record.owner] -= fee;
        if (paid && token && record.data.left(4) == QByteArray::fromHex("a9059cbb") && record.data.size() == 68) {
            const QString to = base58Of(QByteArray(1, 0x41) + record.data.mid(16, 20));
            const qint64 value = qint64(QByteArray(record.data.mid(36 + 24, 8)).toHex().toULongLong(nullptr, 16));
            if (token->balances.value(record.owner) >= value) {
                token->balances[record.owner] -= value;
                token->balances[to] += value;
                success = true;
            }
        }
        receipt.insert(QStringLiteral("energy_usage_total"), energyUsed_);
        receipt.insert(QStringLiteral("energy_fee"), fee);
        receipt.insert(QStringLiteral("result"),
            !paid         ? QStringLiteral("OUT_OF_ENERGY")
                : success ? QStringLiteral("SUCCESS")
                          : QStringLiteral("REVERT"));
    }
    record.accepted = true;
    ++blockNumber_;
    record.blockNumber = blockNumber_;
    record.timeMs = Clock::current().nowMs();
    broadcasts_.append(record);
    QJsonObject info { { QStringLiteral("id"), record.txid }, { QStringLiteral("blockNumber"), blockNumber_ },
        { QStringLiteral("receipt"), receipt } };
    // Zero is left out, as the node leaves out default values.
    if (fee != 0)
        info.insert(QStringLiteral("fee"), fee);
    infos_.insert(record.txid, info);
    if (!keptIn_.isEmpty() && !keepIn(keptIn_))
        qWarning("the Tron ledger could not be written to %s", qPrintable(keptIn_));
    return QJsonObject { { QStringLiteral("result"), true }, { QStringLiteral("txid"), record.txid } };
}

QJsonObject FakeTronNode::transactionsOf(const QJsonObject& body, bool sent) const
{
    const QString address
        = normalize(body.value(QStringLiteral("account")).toObject().value(QStringLiteral("address")).toString());
    if (address.isEmpty())
        return errorAnswer(QStringLiteral("INVALID address"));
    const qint64 offset = std::max<qint64>(body.value(QStringLiteral("offset")).toInteger(), 0);
    const qint64 limit = std::clamp<qint64>(body.value(QStringLiteral("limit")).toInteger(90), 1, 90);
    QJsonArray list;
    qint64 skipped = 0;
    for (auto it = broadcasts_.crbegin(); it != broadcasts_.crend() && list.size() < limit; ++it) {
        const Broadcast& b = *it;
        if (!b.accepted)
            continue;
        QString recipient = b.to;
        if (b.contractType == QLatin1String("TriggerSmartContract") && b.data.size() == 68
            && b.data.left(4) == QByteArray::fromHex("a9059cbb"))
            recipient = base58Of(QByteArray(1, 0x41) + b.data.mid(16, 20));
        if ((sent ? b.owner : recipient) != address || skipped++ < offset)
            continue;
        QJsonObject value { { QStringLiteral("owner_address"), b.owner } };
        if (b.contractType == QLatin1String("TransferContract")) {
            value.insert(QStringLiteral("to_address"), b.to);
            value.insert(QStringLiteral("amount"), b.amount);
        } else {
            value.insert(QStringLiteral("contract_address"), b.to);
            value.insert(QStringLiteral("data"), hexOf(b.data));
            if (b.amount > 0)
                value.insert(QStringLiteral("call_value"), b.amount);
        }
        const QJsonObject receipt = infos_.value(b.txid).value(QStringLiteral("receipt")).toObject();
        const QString result = receipt.value(QStringLiteral("result")).toString(QStringLiteral("SUCCESS"));
        const QJsonObject raw {
            { QStringLiteral("contract"),
                QJsonArray { QJsonObject { { QStringLiteral("type"), b.contractType },
                    { QStringLiteral("parameter"), QJsonObject { { QStringLiteral("value"), value } } } } } },
            { QStringLiteral("timestamp"), b.timeMs }
        };
        list.append(QJsonObject { { QStringLiteral("txID"), b.txid }, { QStringLiteral("raw_data"), raw },
            { QStringLiteral("ret"), QJsonArray { QJsonObject { { QStringLiteral("contractRet"), result } } } } });
    }
    return QJsonObject { { QStringLiteral("transaction"), list } };
}

QJsonObject FakeTronNode::ledger() const
{
    const auto amounts = [](const QHash<QString, qint64>& byAddress) {
        QJsonObject out;
        for (auto it = byAddress.cbegin(); it != byAddress.cend(); ++it)
            out.insert(it.key(), QString::number(it.value()));
        return out;
    };
    QJsonObject holdings;
    for (auto it = holdings_.cbegin(); it != holdings_.cend(); ++it)
        holdings.insert(it.key(), amounts(it.value()));
    QJsonObject issues;
    for (auto it = issues_.cbegin(); it != issues_.cend(); ++it)
        issues.insert(QString::number(it.key()),
            QJsonObject { { QStringLiteral("owner"), it->owner }, { QStringLiteral("name"), it->name },
                { QStringLiteral("abbr"), it->abbr }, { QStringLiteral("precision"), it->precision } });
    QJsonObject tokens;
    for (auto it = tokens_.cbegin(); it != tokens_.cend(); ++it)
        tokens.insert(it.key(),
            QJsonObject { { QStringLiteral("name"), it->name }, { QStringLiteral("symbol"), it->symbol },
                { QStringLiteral("decimals"), it->decimals }, { QStringLiteral("balances"), amounts(it->balances) } });
    QJsonArray transactions;
    for (const Broadcast& b : broadcasts_) {
        if (!b.accepted)
            continue;
        transactions.append(QJsonObject { { QStringLiteral("txid"), b.txid }, { QStringLiteral("owner"), b.owner },
            { QStringLiteral("signer"), b.signer }, { QStringLiteral("feeLimit"), QString::number(b.feeLimit) },
            { QStringLiteral("contractType"), b.contractType }, { QStringLiteral("to"), b.to },
            { QStringLiteral("amount"), QString::number(b.amount) }, { QStringLiteral("data"), hexOf(b.data) },
            { QStringLiteral("blockNumber"), QString::number(b.blockNumber) },
            { QStringLiteral("timeMs"), QString::number(b.timeMs) },
            { QStringLiteral("info"), infos_.value(b.txid) } });
    }
    return QJsonObject { { QStringLiteral("balances"), amounts(balances_) }, { QStringLiteral("holdings"), holdings },
        { QStringLiteral("issues"), issues }, { QStringLiteral("tokens"), tokens },
        { QStringLiteral("tokenCounter"), tokenCounter_ },
        { QStringLiteral("blockNumber"), QString::number(blockNumber_) },
        { QStringLiteral("transactions"), transactions } };
}

void FakeTronNode::setLedger(const QJsonObject& ledger)
{
    const auto amounts = [](const QJsonObject& byAddress) {
        QHash<QString, qint64> out;
        for (auto it = byAddress.begin(); it != byAddress.end(); ++it)
            out.insert(it.key(), it.value().toString().toLongLong());
        return out;
    };
    balances_ = amounts(ledger.value(QLatin1String("balances")).toObject());
    holdings_.clear();
    const QJsonObject holdings = ledger.value(QLatin1String("holdings")).toObject();
    for (auto it = holdings.begin(); it != holdings.end(); ++it)
        holdings_.insert(it.key(), amounts(it.value().toObject()));
    issues_.clear();
    const QJsonObject issues = ledger.value(QLatin1String("issues")).toObject();
    for (auto it = issues.begin(); it != issues.end(); ++it) {
        const QJsonObject i = it.value().toObject();
        issues_.insert(it.key().toLongLong(),
            AssetIssue { i.value(QLatin1String("owner")).toString(), i.value(QLatin1String("name")).toString(),
                i.value(QLatin1String("abbr")).toString(), i.value(QLatin1String("precision")).toInt() });
    }
    tokens_.clear();
    const QJsonObject tokens = ledger.value(QLatin1String("tokens")).toObject();
    for (auto it = tokens.begin(); it != tokens.end(); ++it) {
        const QJsonObject t = it.value().toObject();
        tokens_.insert(it.key(),
            Token { t.value(QLatin1String("name")).toString(), t.value(QLatin1String("symbol")).toString(),
                t.value(QLatin1String("decimals")).toInt(), amounts(t.value(QLatin1String("balances")).toObject()) });
    }
    tokenCounter_ = ledger.value(QLatin1String("tokenCounter")).toInt();
    blockNumber_ = ledger.value(QLatin1String("blockNumber")).toString().toLongLong();
    broadcasts_.clear();
    infos_.clear();
    for (const QJsonValue& v : ledger.value(QLatin1String("transactions")).toArray()) {
        const QJsonObject t = v.toObject();
        Broadcast b;
        b.txid = t.value(QLatin1String("txid")).toString();
        b.owner = t.value(QLatin1String("owner")).toString();
        b.signer = t.value(QLatin1String("signer")).toString();
        b.feeLimit = t.value(QLatin1String("feeLimit")).toString().toLongLong();
        b.accepted = true;
        b.contractType = t.value(QLatin1String("contractType")).toString();
        b.to = t.value(QLatin1String("to")).toString();
        b.amount = t.value(QLatin1String("amount")).toString().toLongLong();
        b.data = QByteArray::fromHex(t.value(QLatin1String("data")).toString().toLatin1());
        b.blockNumber = t.value(QLatin1String("blockNumber")).toString().toLongLong();
        b.timeMs = t.value(QLatin1String("timeMs")).toString().toLongLong();
        broadcasts_.append(b);
        infos_.insert(b.txid, t.value(QLatin1String("info")).toObject());
    }
}

bool FakeTronNode::keepIn(const QString& file)
{
    keptIn_ = file;
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(ledger()).toJson(QJsonDocument::Compact)) >= 0
        && out.commit();
}

} // namespace faketron
