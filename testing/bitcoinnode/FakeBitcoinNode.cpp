#include "FakeBitcoinNode.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace fakebitcoin {

namespace {

fakehttp::Response json(const QJsonValue& value, int status = 200)
{
    const QByteArray body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return fakehttp::Response::json(body, status);
}

} // namespace

FakeBitcoinNode::FakeBitcoinNode()
{
    node_.route("POST", QStringLiteral("/"), [this](const fakehttp::Request& request) { return nodeAnswer(request); });
    explorer_.setFallback([this](const fakehttp::Request& request) { return explorerAnswer(request); });
}

bool FakeBitcoinNode::listen()
{
    return node_.listen() && explorer_.listen();
}

void FakeBitcoinNode::addOutput(const QString& address, const Output& output)
{
    outputs_[address].append(output);
}

fakehttp::Response FakeBitcoinNode::nodeAnswer(const fakehttp::Request& request)
{
    lastNodeRequest_ = QJsonDocument::fromJson(request.body).object();
    const QString method = lastNodeRequest_.value(QStringLiteral("method")).toString();
    nodeCalls_[method] += 1;
    const QJsonValue id = lastNodeRequest_.value(QStringLiteral("id"));
    switch (nodeAnswers_.value(method, NodeAnswer::Normal)) {
    case NodeAnswer::ErrorObject:
        // The node answers errors with HTTP 500 and the error in the body.
        return json(QJsonObject { { QStringLiteral("result"), QJsonValue::Null },
                        { QStringLiteral("error"),
                            QJsonObject { { QStringLiteral("code"), -32603 },
                                { QStringLiteral("message"), QStringLiteral("node is warming up") } } },
                        { QStringLiteral("id"), id } },
            500);
    case NodeAnswer::NoResult:
        return json(QJsonObject { { QStringLiteral("error"), QJsonValue::Null }, { QStringLiteral("id"), id } });
    case NodeAnswer::NotJson:
        return fakehttp::Response::text("<html>bad gateway</html>", 502);
    case NodeAnswer::Normal:
        break;
    }
    QJsonValue result;
    if (method == QLatin1String("estimatesmartfee")) {
        QJsonObject estimate { { QStringLiteral("blocks"),
            lastNodeRequest_.value(QStringLiteral("params")).toArray().at(0) } };
        if (feeRate_)
            estimate.insert(QStringLiteral("feerate"), *feeRate_);
        else
            estimate.insert(
                QStringLiteral("errors"), QJsonArray { QStringLiteral("Insufficient data or no feerate found") });
        result = estimate;
    } else if (method == QLatin1String("listunspent")) {
        QJsonArray list;
        const QJsonArray addresses = lastNodeRequest_.value(QStringLiteral("params")).toArray().at(2).toArray();
        for (const QJsonValue& address : addresses)
            for (const Output& output : outputs_.value(address.toString()))
                list.append(QJsonObject { { QStringLiteral("txid"), output.txid },
                    { QStringLiteral("vout"), output.vout }, { QStringLiteral("address"), address.toString() },
                    { QStringLiteral("amount"), double(output.value) / 1e8 },
                    { QStringLiteral("confirmations"), output.confirmed ? 6 : 0 } });
        result = list;
    } else {
        return json(QJsonObject { { QStringLiteral("result"), QJsonValue::Null },
                        { QStringLiteral("error"),
                            QJsonObject { { QStringLiteral("code"), -32601 },
                                { QStringLiteral("message"), QStringLiteral("Method not found") } } },
                        { QStringLiteral("id"), id } },
            404);
    }
    return json(QJsonObject { { QStringLiteral("result"), result }, { QStringLiteral("error"), QJsonValue::Null },
        { QStringLiteral("id"), id } });
}

fakehttp::Response FakeBitcoinNode::explorerAnswer(const fakehttp::Request& request) const
{
    if (explorerStatus_ != 200)
        return fakehttp::Response::text("unavailable", explorerStatus_);
    const QStringList parts = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (request.method != "GET" || parts.size() < 3 || parts.at(0) != QLatin1String("api")
        || parts.at(1) != QLatin1String("address"))
        return fakehttp::Response::text("not found", 404);
    const QString address = parts.at(2);
    const QList<Output> outputs = outputs_.value(address);
    if (parts.size() == 4 && parts.at(3) == QLatin1String("utxo")) {
        QJsonArray list;
        for (const Output& output : outputs)
            list.append(QJsonObject { { QStringLiteral("txid"), output.txid }, { QStringLiteral("vout"), output.vout },
                { QStringLiteral("value"), output.value },
                { QStringLiteral("status"), QJsonObject { { QStringLiteral("confirmed"), output.confirmed } } } });
        return json(list);
    }
    qint64 funded = 0;
    for (const Output& output : outputs)
        funded += output.value;
    const qint64 spent = spent_.value(address);
    return json(QJsonObject { { QStringLiteral("address"), address },
        { QStringLiteral("chain_stats"),
            QJsonObject {
                { QStringLiteral("funded_txo_sum"), funded + spent }, { QStringLiteral("spent_txo_sum"), spent } } } });
}

} // namespace fakebitcoin
