#include "FakeSuiNode.h"

#include "walletcore/Base58.h"
#include "walletcore/Ed25519.h"
#include "walletcore/Hash.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <stdexcept>

namespace suinode {

namespace wc = tolvana::walletcore;

namespace {

struct RpcFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

wc::Bytes toBytes(const QByteArray& b)
{
    return wc::Bytes(b.begin(), b.end());
}
QByteArray fromBytes(const wc::Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

QByteArray randomBytes(int n)
{
    QByteArray out(n, '\0');
    for (char& c : out)
        c = char(QRandomGenerator::global()->bounded(256));
    return out;
}

QString text(quint64 v)
{
    return QString::number(v);
}

quint64 pureU64(const QByteArray& bytes)
{
    if (bytes.size() != 8)
        throw RpcFailure("a pure amount is not a u64");
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | quint8(bytes.at(i));
    return v;
}

} // namespace

FakeSuiNode::FakeSuiNode()
{
    server_.route("POST", QStringLiteral("/"), [this](const fakehttp::Request& request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString method = body.value(QStringLiteral("method")).toString();
        methods_.append(method);
        QJsonObject answer { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
            { QStringLiteral("id"), body.value(QStringLiteral("id")) } };
        try {
            auto failure = failures_.find(method);
            if (failure != failures_.end() && failure->second > 0) {
                --failure->second;
                throw RpcFailure(failure->first.toStdString());
            }
            answer.insert(QStringLiteral("result"), call(method, body.value(QStringLiteral("params")).toArray()));
        } catch (const std::exception& e) {
            answer.insert(QStringLiteral("error"),
                QJsonObject {
                    { QStringLiteral("code"), -32602 }, { QStringLiteral("message"), QString::fromUtf8(e.what()) } });
        }
        return fakehttp::Response::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    });
}

bool FakeSuiNode::listen()
{
    return server_.listen();
}

QString FakeSuiNode::newDigest() const
{
    return QString::fromStdString(wc::base58::encode(toBytes(randomBytes(32))));
}

QString FakeSuiNode::addCoin(const QString& owner, quint64 balance, const QString& type)
{
    Coin coin;
    coin.id = addressText(randomBytes(32));
    coin.digest = newDigest();
    coin.type = type;
    coin.owner = owner.toLower();
    coin.balance = balance;
    coins_.insert(coin.id, coin);
    order_.append(coin.id);
    return coin.id;
}

void FakeSuiNode::setMetadata(const QString& type, int decimals, const QString& name, const QString& symbol)
{
    metadata_.insert(type,
        QJsonObject { { QStringLiteral("decimals"), decimals }, { QStringLiteral("name"), name },
            { QStringLiteral("symbol"), symbol }, { QStringLiteral("description"), QString() },
            { QStringLiteral("iconUrl"), QJsonValue::Null } });
}

void FakeSuiNode::fail(const QString& method, const QString& message, int count)
{
    failures_.insert(method, { message, count });
}

QList<FakeSuiNode::Coin> FakeSuiNode::coins(const QString& owner, const QString& type) const
{
    QList<Coin> out;
    for (const QString& id : order_) {
        const auto it = coins_.constFind(id);
        if (it != coins_.constEnd() && it->owner == owner.toLower() && it->type == type)
            out.append(*it);
    }
    return out;
}

quint64 FakeSuiNode::balance(const QString& owner, const QString& type) const
{
    quint64 sum = 0;
    for (const Coin& coin : coins(owner, type))
        sum += coin.balance;
    return sum;
}

QJsonObject FakeSuiNode::coinJson(const Coin& coin) const
{
    return { { QStringLiteral("coinType"), coin.type }, { QStringLiteral("coinObjectId"), coin.id },
        { QStringLiteral("version"), text(coin.version) }, { QStringLiteral("digest"), coin.digest },
        { QStringLiteral("balance"), text(coin.balance) }, { QStringLiteral("previousTransaction"), newDigest() } };
}

QJsonObject FakeSuiNode::balanceJson(const QString& owner, const QString& type) const
{
    return { { QStringLiteral("coinType"), type },
        { QStringLiteral("coinObjectCount"), int(coins(owner, type).size()) },
        { QStringLiteral("totalBalance"), text(balance(owner, type)) },
        { QStringLiteral("lockedBalance"), QJsonObject {} } };
}

QJsonObject FakeSuiNode::effects(bool success, const QString& error, const Costs& costs) const
{
    QJsonObject status { { QStringLiteral("status"),
        success ? QStringLiteral("success") : QStringLiteral("failure") } };
    if (!success)
        status.insert(QStringLiteral("error"), error);
    return { { QStringLiteral("status"), status },
        { QStringLiteral("gasUsed"),
            QJsonObject { { QStringLiteral("computationCost"), text(costs.computation) },
                { QStringLiteral("storageCost"), text(costs.storage) },
                { QStringLiteral("storageRebate"), text(costs.rebate) },
                { QStringLiteral("nonRefundableStorageFee"), QStringLiteral("0") } } } };
}

void FakeSuiNode::checkObjects(const SuiTransaction& tx) const
{
    const QString sender = addressText(tx.sender);
    QList<ObjectRef> refs = tx.payment;
    for (const CallArg& arg : tx.inputs)
        if (!arg.pure)
            refs.append(arg.object);
    for (const ObjectRef& ref : refs) {
        const QString id = addressText(ref.id);
        const auto it = coins_.constFind(id);
        if (it == coins_.constEnd() || it->owner != sender || it->version != ref.version
            || it->digest != QString::fromStdString(wc::base58::encode(toBytes(ref.digest))))
            throw RpcFailure(
                QStringLiteral("Object %1 is not available for consumption by %2").arg(id, sender).toStdString());
    }
}

FakeSuiNode::Outcome FakeSuiNode::run(const SuiTransaction& tx, bool charge, QHash<QString, Coin>& coins) const
{
    const QString sender = addressText(tx.sender);
    // Results of each command: coin ids.
    QList<QList<QString>> results;
    QString gasCoin;
    if (!tx.payment.isEmpty()) {
        gasCoin = addressText(tx.payment.first().id);
        for (qsizetype i = 1; i < tx.payment.size(); ++i) {
            const QString id = addressText(tx.payment.at(i).id);
            coins[gasCoin].balance += coins.value(id).balance;
            coins.remove(id);
        }
    }
    const auto coinOf = [&](const Argument& a) -> QString {
        switch (a.kind) {
        case Argument::GasCoin:
            if (gasCoin.isEmpty())
                throw RpcFailure("the gas coin is used but none is paid");
            return gasCoin;
        case Argument::Input:
            if (a.index >= tx.inputs.size() || tx.inputs.at(a.index).pure)
                throw RpcFailure("an input used as a coin is not an object");
            return addressText(tx.inputs.at(a.index).object.id);
        case Argument::Result:
        case Argument::NestedResult:
            if (a.index >= results.size() || a.result >= results.at(a.index).size())
                throw RpcFailure("a result that does not exist is used");
            return results.at(a.index).at(a.result);
        }
        return {};
    };
    const auto pureOf = [&](const Argument& a) {
        if (a.kind != Argument::Input || a.index >= tx.inputs.size() || !tx.inputs.at(a.index).pure)
            throw RpcFailure("a pure value is expected");
        return tx.inputs.at(a.index).bytes;
    };
    for (const Command& c : tx.commands) {
        QList<QString> produced;
        if (c.kind == Command::SplitCoins) {
            Coin& source = coins[coinOf(c.target)];
            for (const Argument& a : c.arguments) {
                const quint64 amount = pureU64(pureOf(a));
                if (source.balance < amount)
                    return { false, QStringLiteral("InsufficientCoinBalance") };
                source.balance -= amount;
                Coin part;
                part.id = addressText(randomBytes(32));
                part.type = source.type;
                part.owner = sender;
                part.balance = amount;
                coins.insert(part.id, part);
                produced.append(part.id);
            }
        } else if (c.kind == Command::MergeCoins) {
            const QString target = coinOf(c.target);
            for (const Argument& a : c.arguments) {
                const QString id = coinOf(a);
                if (coins.value(id).type != coins.value(target).type)
                    return { false, QStringLiteral("coins of different types cannot merge") };
                coins[target].balance += coins.value(id).balance;
                coins.remove(id);
            }
        } else {
            const QByteArray recipient = pureOf(c.target);
            if (recipient.size() != 32)
                throw RpcFailure("a recipient is not an address");
            for (const Argument& a : c.arguments)
                coins[coinOf(a)].owner = addressText(recipient);
        }
        results.append(produced);
    }
    if (charge) {
        const quint64 cost
            = costs_.computation + costs_.storage - std::min(costs_.rebate, costs_.computation + costs_.storage);
        if (coins.value(gasCoin).balance < cost)
            return { false, QStringLiteral("InsufficientGas") };
        coins[gasCoin].balance -= cost;
    }
    return { true, {} };
}

QJsonValue FakeSuiNode::call(const QString& method, const QJsonArray& params)
{
    if (method == QLatin1String("suix_getReferenceGasPrice"))
        return text(referenceGasPrice_);
    if (method == QLatin1String("sui_getLatestCheckpointSequenceNumber"))
        return text(checkpoint_);
    if (method == QLatin1String("suix_getBalance"))
        return balanceJson(
            params.at(0).toString(), params.size() > 1 && params.at(1).isString() ? params.at(1).toString() : kSui);
    if (method == QLatin1String("suix_getAllBalances")) {
        QStringList types;
        for (const QString& id : order_)
            if (coins_.value(id).owner == params.at(0).toString().toLower() && !types.contains(coins_.value(id).type))
                types.append(coins_.value(id).type);
        QJsonArray out;
        for (const QString& type : types)
            out.append(balanceJson(params.at(0).toString(), type));
        return out;
    }
    if (method == QLatin1String("suix_getCoins")) {
        const QString type = params.size() > 1 && params.at(1).isString() ? params.at(1).toString() : kSui;
        QJsonArray data;
        for (const Coin& coin : coins(params.at(0).toString(), type))
            data.append(coinJson(coin));
        return QJsonObject { { QStringLiteral("data"), data }, { QStringLiteral("nextCursor"), QJsonValue::Null },
            { QStringLiteral("hasNextPage"), false } };
    }
    if (method == QLatin1String("suix_getCoinMetadata"))
        return metadata_.contains(params.at(0).toString()) ? QJsonValue(metadata_.value(params.at(0).toString()))
                                                           : QJsonValue(QJsonValue::Null);
    if (method == QLatin1String("sui_dryRunTransactionBlock")) {
        const SuiTransaction tx = SuiTransaction::parse(QByteArray::fromBase64(params.at(0).toString().toLatin1()));
        checkObjects(tx);
        lastDryRun_ = tx;
        QHash<QString, Coin> scratch = coins_;
        const Outcome outcome = run(tx, false, scratch);
        const bool success = outcome.success && !dryRunFails_;
        return QJsonObject { { QStringLiteral("effects"),
            effects(success,
                success                       ? QString()
                    : outcome.error.isEmpty() ? QStringLiteral("MoveAbort")
                                              : outcome.error,
                costs_) } };
    }
    if (method == QLatin1String("sui_executeTransactionBlock")) {
        const QByteArray bytes = QByteArray::fromBase64(params.at(0).toString().toLatin1());
        const SuiTransaction tx = SuiTransaction::parse(bytes);
        // The intent signature: flag 0 (ed25519) ‖ signature ‖ public key over BLAKE2b-256(0,0,0 ‖ bytes).
        const QByteArray signature = QByteArray::fromBase64(params.at(1).toArray().at(0).toString().toLatin1());
        if (signature.size() != 97 || signature.at(0) != 0)
            throw RpcFailure("Invalid user signature: not an ed25519 signature");
        const QByteArray publicKey = signature.mid(65, 32);
        const wc::Bytes intentHash = wc::hash::blake2b256(toBytes(QByteArray(3, '\0') + bytes));
        if (!wc::ed25519::verify(toBytes(publicKey), toBytes(signature.mid(1, 64)), intentHash))
            throw RpcFailure("Invalid user signature: it does not verify");
        const QByteArray signer = fromBytes(wc::hash::blake2b256(toBytes(QByteArray(1, '\0') + publicKey)));
        if (signer != tx.sender || tx.gasOwner != tx.sender)
            throw RpcFailure("Invalid user signature: the signer is not the sender");
        if (tx.gasPrice < referenceGasPrice_)
            throw RpcFailure(QStringLiteral("Gas price %1 under reference gas price %2")
                    .arg(tx.gasPrice)
                    .arg(referenceGasPrice_)
                    .toStdString());
        if (tx.gasBudget < costs_.computation + costs_.storage)
            throw RpcFailure("InsufficientGas: the budget does not cover the costs");
        if (tx.payment.isEmpty())
            throw RpcFailure("No gas payment");
        checkObjects(tx);
        QHash<QString, Coin> next = coins_;
        const Outcome outcome = run(tx, true, next);
        // A failed execution still pays its gas from the gas coin.
        if (!outcome.success) {
            next = coins_;
            const QString gas = addressText(tx.payment.first().id);
            const quint64 cost
                = costs_.computation + costs_.storage - std::min(costs_.rebate, costs_.computation + costs_.storage);
            next[gas].balance -= std::min(next[gas].balance, cost);
        }
        // Every object the transaction touched gets a new version and digest.
        quint64 lamport = 0;
        for (const ObjectRef& ref : tx.payment)
            lamport = std::max(lamport, ref.version);
        for (const CallArg& arg : tx.inputs)
            if (!arg.pure)
                lamport = std::max(lamport, arg.object.version);
        ++lamport;
        for (auto it = next.begin(); it != next.end(); ++it) {
            const auto before = coins_.constFind(it.key());
            if (before == coins_.constEnd() || before->balance != it->balance || before->owner != it->owner
                || it.key() == addressText(tx.payment.first().id)) {
                it->version = lamport;
                it->digest = newDigest();
            }
        }
        for (auto it = next.constBegin(); it != next.constEnd(); ++it)
            if (!order_.contains(it.key()))
                order_.append(it.key());
        coins_ = next;
        lastExecuted_ = tx;
        const QString digest = QString::fromStdString(
            wc::base58::encode(wc::hash::blake2b256(toBytes(QByteArrayLiteral("TransactionData::") + bytes))));
        transactions_.insert(digest, { ++checkpoint_, outcome.success, costs_ });
        return QJsonObject { { QStringLiteral("digest"), digest },
            { QStringLiteral("effects"), effects(outcome.success, outcome.error, costs_) } };
    }
    if (method == QLatin1String("sui_getTransactionBlock")) {
        const QString digest = params.at(0).toString();
        if (!transactions_.contains(digest))
            throw RpcFailure(QStringLiteral("Could not find the referenced transaction [TransactionDigest(%1)].")
                    .arg(digest)
                    .toStdString());
        const Record record = transactions_.value(digest);
        QJsonObject block { { QStringLiteral("digest"), digest },
            { QStringLiteral("checkpoint"), text(record.checkpoint) } };
        if (params.at(1).toObject().value(QStringLiteral("showEffects")).toBool())
            block.insert(QStringLiteral("effects"),
                effects(record.success, record.success ? QString() : QStringLiteral("InsufficientCoinBalance"),
                    record.costs));
        return block;
    }
    throw RpcFailure(QStringLiteral("Method not found: %1").arg(method).toStdString());
}

} // namespace suinode
