#include "FakeSuiNode.h"

#include "walletcore/Base58.h"
#include "walletcore/Ed25519.h"
#include "walletcore/Hash.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMap>
#include <QRandomGenerator>
#include <QSaveFile>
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

// Balances by owner and coin type.
QMap<QPair<QString, QString>, qint64> holdings(const QHash<QString, FakeSuiNode::Coin>& coins)
{
    QMap<QPair<QString, QString>, qint64> out;
    for (const FakeSuiNode::Coin& coin : coins)
        out[qMakePair(coin.owner, coin.type)] += qint64(coin.balance);
    return out;
}

QJsonArray changesBetween(
    const QHash<QString, FakeSuiNode::Coin>& before, const QHash<QString, FakeSuiNode::Coin>& after)
{
    const auto was = holdings(before);
    const auto is = holdings(after);
    QMap<QPair<QString, QString>, qint64> change;
    for (auto it = is.cbegin(); it != is.cend(); ++it)
        change[it.key()] += it.value();
    for (auto it = was.cbegin(); it != was.cend(); ++it)
        change[it.key()] -= it.value();
    QJsonArray out;
    for (auto it = change.cbegin(); it != change.cend(); ++it)
        if (it.value() != 0)
            out.append(QJsonObject {
                { QStringLiteral("owner"), QJsonObject { { QStringLiteral("AddressOwner"), it.key().first } } },
                { QStringLiteral("coinType"), it.key().second },
                { QStringLiteral("amount"), QString::number(it.value()) } });
    return out;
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
        lastExecuted_ = tx;
        const QString digest = QString::fromStdString(
            wc::base58::encode(wc::hash::blake2b256(toBytes(QByteArrayLiteral("TransactionData::") + bytes))));
        Record record { ++checkpoint_, outcome.success, costs_, addressText(tx.sender),
            QDateTime::currentMSecsSinceEpoch(), changesBetween(coins_, next) };
        coins_ = next;
        transactions_.insert(digest, record);
        executed_.append(digest);
        if (!keptIn_.isEmpty() && !keepIn(keptIn_))
            qWarning("the Sui ledger could not be written to %s", qPrintable(keptIn_));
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
        return block(digest, params.at(1).toObject());
    }
    // The transactions an address sent or was given coins in, oldest first
    // unless asked otherwise, a page at a time after the cursor (a digest).
    if (method == QLatin1String("suix_queryTransactionBlocks")) {
        const QJsonObject query = params.at(0).toObject();
        const QJsonObject filter = query.value(QStringLiteral("filter")).toObject();
        const QString from = filter.value(QStringLiteral("FromAddress")).toString().toLower();
        const QString to = filter.value(QStringLiteral("ToAddress")).toString().toLower();
        const QString either = filter.value(QStringLiteral("FromOrToAddress"))
                                   .toObject()
                                   .value(QStringLiteral("addr"))
                                   .toString()
                                   .toLower();
        if (from.isEmpty() && to.isEmpty() && either.isEmpty())
            throw RpcFailure("Invalid params: the filter names no address");
        const auto received = [this](const QString& digest, const QString& address) {
            for (const QJsonValue& c : transactions_.value(digest).balanceChanges) {
                const QJsonObject change = c.toObject();
                if (change.value(QStringLiteral("owner")).toObject().value(QStringLiteral("AddressOwner")).toString()
                        == address
                    && change.value(QStringLiteral("amount")).toString().toLongLong() > 0)
                    return true;
            }
            return false;
        };
        QStringList digests;
        for (const QString& digest : executed_) {
            const QString sender = transactions_.value(digest).sender;
            const bool named = (!from.isEmpty() && sender == from) || (!to.isEmpty() && received(digest, to))
                || (!either.isEmpty() && (sender == either || received(digest, either)));
            if (named)
                digests.append(digest);
        }
        if (params.size() > 3 && params.at(3).toBool())
            std::reverse(digests.begin(), digests.end());
        const QString cursor = params.size() > 1 && params.at(1).isString() ? params.at(1).toString() : QString();
        qsizetype first = 0;
        if (!cursor.isEmpty())
            first = digests.indexOf(cursor) + 1;
        const qsizetype limit = params.size() > 2 && params.at(2).isDouble()
            ? std::clamp<qsizetype>(params.at(2).toInteger(), 1, 50)
            : 50;
        const QJsonObject options = query.value(QStringLiteral("options")).toObject();
        QJsonArray data;
        for (qsizetype i = first; i < digests.size() && data.size() < limit; ++i)
            data.append(block(digests.at(i), options));
        const bool more = first + data.size() < digests.size();
        return QJsonObject { { QStringLiteral("data"), data },
            { QStringLiteral("nextCursor"),
                data.isEmpty() ? QJsonValue(QJsonValue::Null)
                               : data.last().toObject().value(QStringLiteral("digest")) },
            { QStringLiteral("hasNextPage"), more } };
    }
    throw RpcFailure(QStringLiteral("Method not found: %1").arg(method).toStdString());
}

QJsonObject FakeSuiNode::block(const QString& digest, const QJsonObject& options) const
{
    const Record record = transactions_.value(digest);
    QJsonObject out { { QStringLiteral("digest"), digest }, { QStringLiteral("checkpoint"), text(record.checkpoint) },
        { QStringLiteral("timestampMs"), QString::number(record.timestampMs) } };
    if (options.value(QStringLiteral("showEffects")).toBool())
        out.insert(QStringLiteral("effects"),
            effects(
                record.success, record.success ? QString() : QStringLiteral("InsufficientCoinBalance"), record.costs));
    if (options.value(QStringLiteral("showBalanceChanges")).toBool())
        out.insert(QStringLiteral("balanceChanges"), record.balanceChanges);
    if (options.value(QStringLiteral("showInput")).toBool())
        out.insert(QStringLiteral("transaction"),
            QJsonObject { { QStringLiteral("data"), QJsonObject { { QStringLiteral("sender"), record.sender } } } });
    return out;
}

QJsonObject FakeSuiNode::ledger() const
{
    QJsonArray coins;
    for (const QString& id : order_) {
        const auto it = coins_.constFind(id);
        if (it == coins_.constEnd())
            continue;
        coins.append(QJsonObject { { QStringLiteral("id"), it->id }, { QStringLiteral("version"), text(it->version) },
            { QStringLiteral("digest"), it->digest }, { QStringLiteral("type"), it->type },
            { QStringLiteral("owner"), it->owner }, { QStringLiteral("balance"), text(it->balance) } });
    }
    QJsonObject metadata;
    for (auto it = metadata_.cbegin(); it != metadata_.cend(); ++it)
        metadata.insert(it.key(), it.value());
    QJsonArray transactions;
    for (const QString& digest : executed_) {
        const Record r = transactions_.value(digest);
        transactions.append(QJsonObject { { QStringLiteral("digest"), digest },
            { QStringLiteral("checkpoint"), text(r.checkpoint) }, { QStringLiteral("success"), r.success },
            { QStringLiteral("computation"), text(r.costs.computation) },
            { QStringLiteral("storage"), text(r.costs.storage) }, { QStringLiteral("rebate"), text(r.costs.rebate) },
            { QStringLiteral("sender"), r.sender }, { QStringLiteral("timestampMs"), QString::number(r.timestampMs) },
            { QStringLiteral("balanceChanges"), r.balanceChanges } });
    }
    return QJsonObject { { QStringLiteral("coins"), coins }, { QStringLiteral("metadata"), metadata },
        { QStringLiteral("checkpoint"), text(checkpoint_) }, { QStringLiteral("transactions"), transactions } };
}

void FakeSuiNode::setLedger(const QJsonObject& ledger)
{
    const auto number = [](const QJsonValue& v) { return v.toString().toULongLong(); };
    coins_.clear();
    order_.clear();
    for (const QJsonValue& v : ledger.value(QLatin1String("coins")).toArray()) {
        const QJsonObject c = v.toObject();
        Coin coin { c.value(QLatin1String("id")).toString(), number(c.value(QLatin1String("version"))),
            c.value(QLatin1String("digest")).toString(), c.value(QLatin1String("type")).toString(),
            c.value(QLatin1String("owner")).toString(), number(c.value(QLatin1String("balance"))) };
        order_.append(coin.id);
        coins_.insert(coin.id, coin);
    }
    const QJsonObject metadata = ledger.value(QLatin1String("metadata")).toObject();
    for (auto it = metadata.begin(); it != metadata.end(); ++it)
        metadata_.insert(it.key(), it.value().toObject());
    checkpoint_ = number(ledger.value(QLatin1String("checkpoint")));
    transactions_.clear();
    executed_.clear();
    for (const QJsonValue& v : ledger.value(QLatin1String("transactions")).toArray()) {
        const QJsonObject t = v.toObject();
        const QString digest = t.value(QLatin1String("digest")).toString();
        transactions_.insert(digest,
            Record { number(t.value(QLatin1String("checkpoint"))), t.value(QLatin1String("success")).toBool(),
                Costs { number(t.value(QLatin1String("computation"))), number(t.value(QLatin1String("storage"))),
                    number(t.value(QLatin1String("rebate"))) },
                t.value(QLatin1String("sender")).toString(),
                t.value(QLatin1String("timestampMs")).toString().toLongLong(),
                t.value(QLatin1String("balanceChanges")).toArray() });
        executed_.append(digest);
    }
}

bool FakeSuiNode::keepIn(const QString& file)
{
    keptIn_ = file;
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(ledger()).toJson(QJsonDocument::Compact)) >= 0
        && out.commit();
}

} // namespace suinode
