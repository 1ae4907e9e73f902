#include "NodeHistory.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QSet>
#include <algorithm>
#include <boost/multiprecision/cpp_int.hpp>
#include <memory>

namespace fakewallet {

namespace {

using BigInt = boost::multiprecision::cpp_int;

// keccak256("Transfer(address,address,uint256)")
const QString kTransferTopic = QStringLiteral("0xddf252ad1be2c89b69c2b068fc378daa952ba7f163c4a11628f55a4df523b3ef");
// name(), symbol() and decimals() of an ERC-20 token.
const char* const kTokenCalls[] = { "0x06fdde03", "0x95d89b41", "0x313ce567" };
// Blocks asked for in one batch.
constexpr qint64 kBlocksPerBatch = 200;

BigInt fromHex(const QString& value)
{
    QString hex = value.trimmed();
    if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        hex.remove(0, 2);
    BigInt n = 0;
    for (QChar c : hex) {
        const int digit = QString(c).toInt(nullptr, 16);
        n = n * 16 + digit;
    }
    return n;
}

QString decimal(const QJsonValue& hex)
{
    return QString::fromStdString(fromHex(hex.toString()).str());
}

QString hexOf(qint64 n)
{
    return QStringLiteral("0x") + QString::number(n, 16);
}

QString topicOf(const QString& address)
{
    return QStringLiteral("0x") + address.mid(2).toLower().rightJustified(64, QLatin1Char('0'));
}

QString addressOfTopic(const QString& topic)
{
    return QStringLiteral("0x") + topic.right(40).toLower();
}

bool same(const QJsonValue& address, const QString& own)
{
    return address.isString() && address.toString().compare(own, Qt::CaseInsensitive) == 0;
}

// An ABI-encoded string answer (or a bytes32 one, as some tokens give).
QString abiText(const QString& answer)
{
    const QString hex = answer.startsWith(QLatin1String("0x")) ? answer.mid(2) : answer;
    QByteArray bytes;
    if (hex.size() == 64) {
        bytes = QByteArray::fromHex(hex.toLatin1());
        while (bytes.endsWith('\0'))
            bytes.chop(1);
    } else if (hex.size() >= 128) {
        const qint64 length = qint64(fromHex(hex.mid(64, 64)));
        bytes = QByteArray::fromHex(hex.mid(128, int(std::min<qint64>(length, 1024)) * 2).toLatin1());
    }
    return QString::fromUtf8(bytes);
}

// A token's Transfer log that moves tokens from or to `own`.
bool movesFor(const QJsonObject& log, const QString& own)
{
    const QJsonArray topics = log.value(QLatin1String("topics")).toArray();
    if (topics.size() != 3 || topics.at(0).toString().compare(kTransferTopic, Qt::CaseInsensitive) != 0)
        return false;
    const QString from = addressOfTopic(topics.at(1).toString());
    const QString to = addressOfTopic(topics.at(2).toString());
    return from.compare(own, Qt::CaseInsensitive) == 0 || to.compare(own, Qt::CaseInsensitive) == 0;
}

} // namespace

struct NodeHistory::Read {
    Ask ask;
    Done done;
    qint64 head = 0;
    qint64 last = 0;
    QSet<QString> moved; // hashes of transactions with a token movement of the address
    QList<QJsonObject> txs; // the address's transactions, in chain order, each with its block's time
    QHash<QString, QJsonObject> receipts; // by hash
};

NodeHistory::NodeHistory(QString rpcUrl)
    : rpcUrl_(std::move(rpcUrl))
{
}

void NodeHistory::call(const QString& method, const QJsonArray& params, Then then)
{
    batch({ qMakePair(method, params) }, [then = std::move(then)](const QJsonArray& results, const QString& error) {
        then(results.isEmpty() ? QJsonValue() : results.at(0), error);
    });
}

void NodeHistory::batch(const QList<QPair<QString, QJsonArray>>& calls, ThenAll then)
{
    if (calls.isEmpty())
        return then({}, {});
    QJsonArray body;
    QList<int> ids;
    for (const auto& [method, params] : calls) {
        ids << nextId_;
        body.append(
            QJsonObject { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") }, { QStringLiteral("id"), nextId_++ },
                { QStringLiteral("method"), method }, { QStringLiteral("params"), params } });
    }
    QNetworkRequest request { QUrl(rpcUrl_) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = net_.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, ids, then = std::move(then)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            return then({}, QStringLiteral("the node did not answer: ") + reply->errorString());
        const QJsonArray answers = QJsonDocument::fromJson(reply->readAll()).array();
        QHash<int, QJsonObject> byId;
        for (const QJsonValue& a : answers)
            byId.insert(a.toObject().value(QLatin1String("id")).toInt(), a.toObject());
        QJsonArray results;
        for (int id : ids) {
            const QJsonObject answer = byId.value(id);
            if (answer.isEmpty() || answer.contains(QLatin1String("error")))
                return then({},
                    QStringLiteral("the node refused a call: ")
                        + QString::fromUtf8(QJsonDocument(answer.value(QLatin1String("error")).toObject())
                                .toJson(QJsonDocument::Compact)));
            results.append(answer.value(QLatin1String("result")));
        }
        then(results, {});
    });
}

void NodeHistory::list(const Ask& ask, Done done)
{
    auto read = std::make_shared<Read>();
    read->ask = ask;
    read->done = std::move(done);
    call(QStringLiteral("eth_blockNumber"), {}, [this, read](const QJsonValue& head, const QString& error) {
        if (!error.isEmpty())
            return read->done({}, error);
        read->head = qint64(fromHex(head.toString()));
        read->last = std::min(read->head, read->ask.endBlock);
        if (read->ask.startBlock > read->last)
            return finish(read);
        // Tokens moved from or to the address, in anyone's transactions.
        const QString own = topicOf(read->ask.address);
        const QJsonObject range { { QStringLiteral("fromBlock"), hexOf(std::max<qint64>(read->ask.startBlock, 0)) },
            { QStringLiteral("toBlock"), hexOf(read->last) } };
        QJsonObject sent = range;
        sent.insert(QStringLiteral("topics"), QJsonArray { kTransferTopic, own });
        QJsonObject given = range;
        given.insert(QStringLiteral("topics"), QJsonArray { kTransferTopic, QJsonValue(), own });
        batch({ qMakePair(QStringLiteral("eth_getLogs"), QJsonArray { sent }),
                  qMakePair(QStringLiteral("eth_getLogs"), QJsonArray { given }) },
            [this, read](const QJsonArray& results, const QString& error) {
                if (!error.isEmpty())
                    return read->done({}, error);
                for (const QJsonValue& logs : results)
                    for (const QJsonValue& log : logs.toArray())
                        read->moved.insert(log.toObject().value(QLatin1String("transactionHash")).toString().toLower());
                readBlocks(read, std::max<qint64>(read->ask.startBlock, 0));
            });
    });
}

void NodeHistory::readBlocks(std::shared_ptr<Read> read, qint64 from)
{
    if (from > read->last)
        return readReceipts(read);
    const qint64 to = std::min(read->last, from + kBlocksPerBatch - 1);
    QList<QPair<QString, QJsonArray>> calls;
    for (qint64 n = from; n <= to; ++n)
        calls << qMakePair(QStringLiteral("eth_getBlockByNumber"), QJsonArray { hexOf(n), true });
    batch(calls, [this, read, to](const QJsonArray& blocks, const QString& error) {
        if (!error.isEmpty())
            return read->done({}, error);
        const QString& own = read->ask.address;
        for (const QJsonValue& b : blocks) {
            const QJsonObject block = b.toObject();
            for (const QJsonValue& t : block.value(QLatin1String("transactions")).toArray()) {
                QJsonObject tx = t.toObject();
                const bool mine = same(tx.value(QLatin1String("from")), own) || same(tx.value(QLatin1String("to")), own)
                    || read->moved.contains(tx.value(QLatin1String("hash")).toString().toLower());
                if (!mine)
                    continue;
                tx.insert(QStringLiteral("timestamp"), block.value(QLatin1String("timestamp")));
                read->txs << tx;
            }
        }
        readBlocks(read, to + 1);
    });
}

void NodeHistory::readReceipts(std::shared_ptr<Read> read)
{
    QList<QPair<QString, QJsonArray>> calls;
    for (const QJsonObject& tx : read->txs)
        calls << qMakePair(
            QStringLiteral("eth_getTransactionReceipt"), QJsonArray { tx.value(QLatin1String("hash")).toString() });
    batch(calls, [this, read](const QJsonArray& receipts, const QString& error) {
        if (!error.isEmpty())
            return read->done({}, error);
        for (const QJsonValue& r : receipts) {
            const QJsonObject receipt = r.toObject();
            read->receipts.insert(receipt.value(QLatin1String("transactionHash")).toString().toLower(), receipt);
        }
        readTokens(read);
    });
}

void NodeHistory::readTokens(std::shared_ptr<Read> read)
{
    QStringList unknown;
    for (const QJsonObject& receipt : read->receipts)
        for (const QJsonValue& l : receipt.value(QLatin1String("logs")).toArray()) {
            const QString contract = l.toObject().value(QLatin1String("address")).toString().toLower();
            if (movesFor(l.toObject(), read->ask.address) && !tokens_.contains(contract) && !unknown.contains(contract))
                unknown << contract;
        }
    QList<QPair<QString, QJsonArray>> calls;
    for (const QString& contract : unknown)
        for (const char* data : kTokenCalls)
            calls << qMakePair(QStringLiteral("eth_call"),
                QJsonArray {
                    QJsonObject { { QStringLiteral("to"), contract }, { QStringLiteral("data"), QLatin1String(data) } },
                    QStringLiteral("latest") });
    batch(calls, [this, read, unknown](const QJsonArray& answers, const QString& error) {
        if (!error.isEmpty())
            return read->done({}, error);
        for (qsizetype i = 0; i < unknown.size(); ++i) {
            const QString name = abiText(answers.at(i * 3).toString());
            const QString symbol = abiText(answers.at(i * 3 + 1).toString());
            const QString decimals = decimal(answers.at(i * 3 + 2));
            tokens_.insert(unknown.at(i),
                { { QStringLiteral("name"), name }, { QStringLiteral("symbol"), symbol },
                    { QStringLiteral("decimals"), decimals } });
        }
        finish(read);
    });
}

void NodeHistory::finish(std::shared_ptr<Read> read)
{
    const QString& own = read->ask.address;
    QList<QJsonObject> entries;
    for (const QJsonObject& tx : read->txs) {
        const QString hash = tx.value(QLatin1String("hash")).toString();
        const QJsonObject receipt = read->receipts.value(hash.toLower());
        const qint64 number = qint64(fromHex(tx.value(QLatin1String("blockNumber")).toString()));
        const QJsonValue price = receipt.contains(QLatin1String("effectiveGasPrice"))
            ? receipt.value(QLatin1String("effectiveGasPrice"))
            : tx.value(QLatin1String("gasPrice"));
        const bool failed = fromHex(receipt.value(QLatin1String("status")).toString()) == 0;
        const QJsonObject common {
            { QStringLiteral("chain_user_address"), own },
            { QStringLiteral("blockNumber"), QString::number(number) },
            { QStringLiteral("timeStamp"), decimal(tx.value(QLatin1String("timestamp"))) },
            { QStringLiteral("hash"), hash },
            { QStringLiteral("nonce"), decimal(tx.value(QLatin1String("nonce"))) },
            { QStringLiteral("blockHash"), tx.value(QLatin1String("blockHash")).toString() },
            { QStringLiteral("transactionIndex"), decimal(tx.value(QLatin1String("transactionIndex"))) },
            { QStringLiteral("gas"), decimal(tx.value(QLatin1String("gas"))) },
            { QStringLiteral("gasPrice"), decimal(price) },
            { QStringLiteral("gasUsed"), decimal(receipt.value(QLatin1String("gasUsed"))) },
            { QStringLiteral("isError"), failed ? QStringLiteral("1") : QStringLiteral("0") },
            { QStringLiteral("txreceipt_status"), failed ? QStringLiteral("0") : QStringLiteral("1") },
            { QStringLiteral("confirmations"), QString::number(read->head - number + 1) },
        };
        bool tokens = false;
        for (const QJsonValue& l : receipt.value(QLatin1String("logs")).toArray()) {
            const QJsonObject log = l.toObject();
            if (!movesFor(log, own))
                continue;
            tokens = true;
            const QJsonArray topics = log.value(QLatin1String("topics")).toArray();
            const QString contract = log.value(QLatin1String("address")).toString();
            const QJsonObject token = tokens_.value(contract.toLower());
            QJsonObject entry = common;
            entry.insert(QStringLiteral("from"), addressOfTopic(topics.at(1).toString()));
            entry.insert(QStringLiteral("to"), addressOfTopic(topics.at(2).toString()));
            entry.insert(QStringLiteral("value"), decimal(log.value(QLatin1String("data"))));
            entry.insert(QStringLiteral("contractAddress"), contract);
            entry.insert(QStringLiteral("tokenName"), token.value(QLatin1String("name")));
            entry.insert(QStringLiteral("tokenSymbol"), token.value(QLatin1String("symbol")));
            entry.insert(QStringLiteral("tokenDecimal"), token.value(QLatin1String("decimals")));
            entries << entry;
        }
        if (tokens)
            continue;
        QJsonObject entry = common;
        entry.insert(QStringLiteral("from"), tx.value(QLatin1String("from")).toString());
        entry.insert(QStringLiteral("to"), tx.value(QLatin1String("to")).toString());
        entry.insert(QStringLiteral("value"), decimal(tx.value(QLatin1String("value"))));
        entry.insert(QStringLiteral("contractAddress"), QString());
        entries << entry;
    }
    read->done(pageOf(entries, read->ask), {});
}

} // namespace fakewallet
