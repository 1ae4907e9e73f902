#include "DemoWalletSends.h"

#include "World.h"
#include "walletcore/AnySigner.h"
#include "walletcore/Coin.h"
#include "walletcore/HDNode.h"
#include "walletcore/Hash.h"
#include "walletcore/Mnemonic.h"
#include "walletcore/Secp256k1.h"
#include "walletcore/proto/walletcore_solana.pb.h"
#include "walletcore/proto/walletcore_sui.pb.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <memory>

namespace world {

namespace {

namespace wc = tolvana::walletcore;

constexpr int kAnswerMs = 10000;

QJsonObject post(const QString& url, const QJsonObject& body)
{
    QNetworkAccessManager network;
    QNetworkRequest request { QUrl(url) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    QEventLoop loop;
    QTimer::singleShot(kAnswerMs, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    return reply->isFinished() ? QJsonDocument::fromJson(reply->readAll()).object() : QJsonObject();
}

QJsonObject rpc(const QString& url, const QString& method, const QJsonArray& params)
{
    return post(url, { { "jsonrpc", "2.0" }, { "id", 1 }, { "method", method }, { "params", params } });
}

QString text(const QJsonObject& answer)
{
    return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

wc::SecretBytes demoKey(int coinType)
{
    const wc::SecretBytes seed = wc::Mnemonic::toSeed(World::demoMnemonic().toStdString());
    return wc::HDNode::fromSeed(seed, wc::Coin::curve(coinType)).derive(wc::Coin::path(coinType)).privateKey();
}

std::string keyText(const wc::SecretBytes& key)
{
    return std::string(reinterpret_cast<const char*>(key.data()), key.size());
}

wc::Bytes bytesOf(const std::string& data)
{
    return wc::Bytes(data.cbegin(), data.cend());
}

QByteArray fromBytes(const wc::Bytes& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
}

QByteArray varint(quint64 n)
{
    QByteArray out;
    do {
        const quint8 low = n & 0x7f;
        n >>= 7;
        out.append(char(n ? low | 0x80 : low));
    } while (n);
    return out;
}

QString sendEvm(const DemoSend& s, const QString& to, quint64 amount, QString* why)
{
    // The node signs for the demo wallet's first account (its own mnemonic).
    const QJsonObject answer = rpc(s.node, "eth_sendTransaction",
        { QJsonObject {
            { "from", s.from }, { "to", to }, { "value", QStringLiteral("0x") + QString::number(amount, 16) } } });
    *why = text(answer);
    return answer.value("result").toString();
}

QString sendSolana(const DemoSend& s, const QString& to, quint64 amount, QString* why)
{
    const QString blockhash = rpc(s.node, "getLatestBlockhash", {})
                                  .value("result")
                                  .toObject()
                                  .value("value")
                                  .toObject()
                                  .value("blockhash")
                                  .toString();
    wc::solana::SigningInput input;
    input.set_private_key(keyText(demoKey(wc::coin::Solana)));
    input.set_recent_blockhash(blockhash.toStdString());
    input.mutable_transfer_transaction()->set_recipient(to.toStdString());
    input.mutable_transfer_transaction()->set_value(amount);
    wc::solana::SigningOutput output;
    output.ParseFromString(
        fromBytes(wc::AnySigner::sign(bytesOf(input.SerializeAsString()), wc::coin::Solana)).toStdString());
    if (!output.error_message().empty()) {
        *why = QString::fromStdString(output.error_message());
        return {};
    }
    const QJsonObject answer = rpc(s.node, "sendTransaction", { QString::fromStdString(output.encoded()) });
    *why = text(answer);
    return answer.value("result").toString();
}

QString sendTron(const DemoSend& s, const QString& to, quint64 amount, QString* why)
{
    const QJsonObject built = post(s.node + "/wallet/createtransaction",
        { { "owner_address", s.from }, { "to_address", to }, { "amount", qint64(amount) }, { "visible", true } });
    const QByteArray raw = QByteArray::fromHex(built.value("raw_data_hex").toString().toLatin1());
    if (raw.isEmpty()) {
        *why = text(built);
        return {};
    }
    const wc::Bytes digest = wc::hash::sha256(wc::Bytes(raw.cbegin(), raw.cend()));
    const wc::Bytes signature = wc::secp256k1::signRecoverable(demoKey(wc::coin::Tron), digest);
    // Transaction { raw_data = 1; signature = 2 }, the raw data as the node built it.
    const QByteArray transaction = QByteArray(1, '\x0a') + varint(quint64(raw.size())) + raw + QByteArray(1, '\x12')
        + varint(signature.size()) + fromBytes(signature);
    const QJsonObject answer
        = post(s.node + "/wallet/broadcasthex", { { "transaction", QString::fromLatin1(transaction.toHex()) } });
    *why = text(answer);
    return answer.value("result").toBool() ? answer.value("txid").toString() : QString();
}

QString sendSui(const DemoSend& s, const QString& to, quint64 amount, QString* why)
{
    const QJsonObject coin
        = rpc(s.node, "suix_getCoins", { s.from }).value("result").toObject().value("data").toArray().at(0).toObject();
    wc::sui::SigningInput input;
    input.set_private_key(keyText(demoKey(wc::coin::Sui)));
    input.set_gas_budget(5000000);
    input.set_reference_gas_price(
        rpc(s.node, "suix_getReferenceGasPrice", {}).value("result").toString().toULongLong());
    wc::sui::ObjectRef* ref = input.mutable_pay_sui()->add_input_coins();
    ref->set_object_id(coin.value("coinObjectId").toString().toStdString());
    ref->set_version(coin.value("version").toString().toULongLong());
    ref->set_object_digest(coin.value("digest").toString().toStdString());
    input.mutable_pay_sui()->add_recipients(to.toStdString());
    input.mutable_pay_sui()->add_amounts(amount);
    wc::sui::SigningOutput output;
    output.ParseFromString(
        fromBytes(wc::AnySigner::sign(bytesOf(input.SerializeAsString()), wc::coin::Sui)).toStdString());
    if (!output.error_message().empty()) {
        *why = QString::fromStdString(output.error_message());
        return {};
    }
    const QJsonObject answer = rpc(s.node, "sui_executeTransactionBlock",
        { QString::fromStdString(output.unsigned_tx()), QJsonArray { QString::fromStdString(output.signature()) },
            QJsonObject { { "showEffects", true } }, "WaitForLocalExecution" });
    *why = text(answer);
    return answer.value("result").toObject().value("digest").toString();
}

} // namespace

QString sendFromDemoWallet(const DemoSend& send, const QString& to, quint64 amount, QString* why)
{
    QString reason;
    QString id;
    if (send.chain == QLatin1String("evm"))
        id = sendEvm(send, to, amount, &reason);
    else if (send.chain == QLatin1String("solana"))
        id = sendSolana(send, to, amount, &reason);
    else if (send.chain == QLatin1String("tron"))
        id = sendTron(send, to, amount, &reason);
    else if (send.chain == QLatin1String("sui"))
        id = sendSui(send, to, amount, &reason);
    else
        reason = QStringLiteral("no chain named ") + send.chain;
    if (why)
        *why = reason;
    return id;
}

QString receiptOf(const QString& chain, const QString& node, const QString& id)
{
    if (chain == QLatin1String("evm")) {
        const QJsonObject r = rpc(node, "eth_getTransactionReceipt", { id }).value("result").toObject();
        return r.isEmpty() ? QString()
                           : r.value("blockNumber").toString() + QLatin1Char(' ') + r.value("status").toString();
    }
    if (chain == QLatin1String("solana")) {
        const QJsonObject t = rpc(node, "getTransaction", { id }).value("result").toObject();
        return t.isEmpty() ? QString()
                           : QString::number(t.value("slot").toInteger()) + QLatin1Char(' ')
                + QString::number(t.value("meta").toObject().value("fee").toInteger());
    }
    if (chain == QLatin1String("tron")) {
        const QJsonObject info = post(node + "/wallet/gettransactioninfobyid", { { "value", id } });
        return info.isEmpty() ? QString()
                              : QString::number(info.value("blockNumber").toInteger()) + QLatin1Char(' ')
                + info.value("receipt").toObject().value("net_usage").toVariant().toString();
    }
    const QJsonObject block = rpc(node, "sui_getTransactionBlock", { id, QJsonObject { { "showEffects", true } } })
                                  .value("result")
                                  .toObject();
    return block.isEmpty() ? QString()
                           : block.value("checkpoint").toString() + QLatin1Char(' ')
            + block.value("effects").toObject().value("status").toObject().value("status").toString();
}

QString balanceOf(const QString& chain, const QString& node, const QString& address)
{
    if (chain == QLatin1String("evm")) {
        const QString hex = rpc(node, "eth_getBalance", { address, "latest" }).value("result").toString();
        bool ok = false;
        const quint64 small = hex.toULongLong(&ok, 16);
        // Beyond 64 bits (the node's funded accounts): its hex, which compares all the same.
        return ok ? QString::number(small) : hex;
    }
    if (chain == QLatin1String("solana"))
        return QString::number(
            rpc(node, "getBalance", { address }).value("result").toObject().value("value").toInteger());
    if (chain == QLatin1String("tron"))
        return QString::number(post(node + "/wallet/getaccount", { { "address", address }, { "visible", true } })
                .value("balance")
                .toInteger());
    return rpc(node, "suix_getBalance", { address }).value("result").toObject().value("totalBalance").toString();
}

} // namespace world
