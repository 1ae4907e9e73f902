#include "ChainHistory.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <algorithm>

namespace fakewallet {

QJsonArray ChainHistory::pageOf(const QList<QJsonObject>& entries, const Ask& ask)
{
    QList<QJsonObject> ordered = entries;
    if (ask.descending)
        std::reverse(ordered.begin(), ordered.end());
    const qsizetype size = std::max(ask.offset, 1);
    const qsizetype first = qsizetype(std::max(ask.page, 1) - 1) * size;
    QJsonArray page;
    for (qsizetype i = first; i < ordered.size() && i < first + size; ++i)
        page.append(ordered.at(i));
    return page;
}

QJsonObject ChainHistory::entryOf(const QString& own, const Movement& m, qint64 head)
{
    const QString block = QString::number(m.block);
    return QJsonObject {
        { QStringLiteral("chain_user_address"), own },
        { QStringLiteral("blockNumber"), block },
        { QStringLiteral("timeStamp"), QString::number(m.time) },
        { QStringLiteral("hash"), m.hash },
        { QStringLiteral("nonce"), QStringLiteral("0") },
        { QStringLiteral("blockHash"), block },
        { QStringLiteral("transactionIndex"), QStringLiteral("0") },
        { QStringLiteral("gas"), m.fee },
        { QStringLiteral("gasPrice"), QStringLiteral("1") },
        { QStringLiteral("gasUsed"), m.fee },
        { QStringLiteral("isError"), m.failed ? QStringLiteral("1") : QStringLiteral("0") },
        { QStringLiteral("txreceipt_status"), m.failed ? QStringLiteral("0") : QStringLiteral("1") },
        { QStringLiteral("confirmations"), QString::number(std::max<qint64>(head - m.block + 1, 1)) },
        { QStringLiteral("from"), m.from },
        { QStringLiteral("to"), m.to },
        { QStringLiteral("value"), m.value },
        { QStringLiteral("contractAddress"), QString() },
    };
}

void ChainHistory::post(const QString& url, const QJsonObject& body, bool rpc, Then then)
{
    QNetworkRequest request { QUrl(url) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = net_.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, rpc, then = std::move(then)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            return then({}, QStringLiteral("the node did not answer: ") + reply->errorString());
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        if (!rpc)
            return then(answer, {});
        if (answer.contains(QLatin1String("error")) || !answer.contains(QLatin1String("result")))
            return then({},
                QStringLiteral("the node refused a call: ")
                    + QString::fromUtf8(
                        QJsonDocument(answer.value(QLatin1String("error")).toObject()).toJson(QJsonDocument::Compact)));
        then(answer.value(QLatin1String("result")), {});
    });
}

void ChainHistory::call(const QString& url, const QString& method, const QJsonArray& params, Then then)
{
    post(url,
        { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") }, { QStringLiteral("id"), nextId_++ },
            { QStringLiteral("method"), method }, { QStringLiteral("params"), params } },
        true, std::move(then));
}

} // namespace fakewallet
