#include "TronHistory.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <memory>

namespace fakewallet {

namespace {

// How many transactions of each direction the node is asked for.
constexpr int kLimit = 90;

} // namespace

TronHistory::TronHistory(QString nodeUrl)
    : nodeUrl_(std::move(nodeUrl))
{
}

void TronHistory::list(const Ask& ask, Done done)
{
    struct Read {
        qint64 head = 0;
        QList<QJsonObject> transactions; // TRX transfers, each once
        QSet<QString> seen;
        QHash<QString, QJsonObject> infos;
        int left = 0;
        QString error;
    };
    auto read = std::make_shared<Read>();
    const QJsonObject account { { QStringLiteral("account"),
                                    QJsonObject { { QStringLiteral("address"), ask.address } } },
        { QStringLiteral("offset"), 0 }, { QStringLiteral("limit"), kLimit }, { QStringLiteral("visible"), true } };
    const auto finish = [read, ask, done] {
        if (!read->error.isEmpty())
            return done({}, read->error);
        QList<QPair<qint64, Movement>> movements;
        for (const QJsonObject& t : read->transactions) {
            const QString id = t.value(QLatin1String("txID")).toString();
            const QJsonObject info = read->infos.value(id);
            const QJsonObject value = t.value(QLatin1String("raw_data"))
                                          .toObject()
                                          .value(QLatin1String("contract"))
                                          .toArray()
                                          .at(0)
                                          .toObject()
                                          .value(QLatin1String("parameter"))
                                          .toObject()
                                          .value(QLatin1String("value"))
                                          .toObject();
            Movement m;
            m.hash = id;
            m.block = info.value(QLatin1String("blockNumber")).toInteger();
            m.time = t.value(QLatin1String("raw_data")).toObject().value(QLatin1String("timestamp")).toInteger() / 1000;
            m.from = value.value(QLatin1String("owner_address")).toString();
            m.to = value.value(QLatin1String("to_address")).toString();
            m.value = QString::number(value.value(QLatin1String("amount")).toInteger());
            m.fee = QString::number(info.value(QLatin1String("fee")).toInteger());
            m.failed = t.value(QLatin1String("ret"))
                           .toArray()
                           .at(0)
                           .toObject()
                           .value(QLatin1String("contractRet"))
                           .toString()
                != QLatin1String("SUCCESS");
            if (m.block >= ask.startBlock && m.block <= ask.endBlock)
                movements << qMakePair(m.block, m);
        }
        std::stable_sort(
            movements.begin(), movements.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<QJsonObject> entries;
        for (const auto& [block, m] : movements)
            entries << entryOf(ask.address, m, read->head);
        done(pageOf(entries, ask), {});
    };
    const auto readInfos = [this, read, finish] {
        if (!read->error.isEmpty() || read->transactions.isEmpty())
            return finish();
        read->left = int(read->transactions.size());
        for (const QJsonObject& t : read->transactions) {
            const QString id = t.value(QLatin1String("txID")).toString();
            post(nodeUrl_ + QStringLiteral("/wallet/gettransactioninfobyid"), { { QStringLiteral("value"), id } },
                false, [read, id, finish](const QJsonValue& info, const QString& error) {
                    if (!error.isEmpty())
                        read->error = error;
                    read->infos.insert(id, info.toObject());
                    if (--read->left == 0)
                        finish();
                });
        }
    };
    post(nodeUrl_ + QStringLiteral("/wallet/getnowblock"), {}, false,
        [this, read, account, readInfos](const QJsonValue& block, const QString& error) {
            if (!error.isEmpty()) {
                read->error = error;
                return readInfos();
            }
            read->head = block.toObject()
                             .value(QLatin1String("block_header"))
                             .toObject()
                             .value(QLatin1String("raw_data"))
                             .toObject()
                             .value(QLatin1String("number"))
                             .toInteger();
            read->left = 2;
            for (const char* path :
                { "/walletextension/gettransactionsfromthis", "/walletextension/gettransactionstothis" })
                post(nodeUrl_ + QLatin1String(path), account, false,
                    [read, readInfos](const QJsonValue& answer, const QString& error) {
                        if (!error.isEmpty())
                            read->error = error;
                        for (const QJsonValue& v : answer.toObject().value(QLatin1String("transaction")).toArray()) {
                            const QJsonObject t = v.toObject();
                            const QString type = t.value(QLatin1String("raw_data"))
                                                     .toObject()
                                                     .value(QLatin1String("contract"))
                                                     .toArray()
                                                     .at(0)
                                                     .toObject()
                                                     .value(QLatin1String("type"))
                                                     .toString();
                            const QString id = t.value(QLatin1String("txID")).toString();
                            if (type == QLatin1String("TransferContract") && !read->seen.contains(id)) {
                                read->seen.insert(id);
                                read->transactions << t;
                            }
                        }
                        if (--read->left == 0)
                            readInfos();
                    });
        });
}

} // namespace fakewallet
