#include "SolanaHistory.h"

#include <QJsonArray>
#include <algorithm>
#include <memory>

namespace fakewallet {

namespace {

// The SOL a transaction moved for own, as a movement; none when it moved
// none besides its fee (a token transfer, an account set-up).
std::optional<ChainHistory::Movement> movementOf(
    const QString& own, const QString& signature, const QJsonObject& transaction)
{
    const QJsonObject meta = transaction.value(QLatin1String("meta")).toObject();
    const QJsonArray keys = transaction.value(QLatin1String("transaction"))
                                .toObject()
                                .value(QLatin1String("message"))
                                .toObject()
                                .value(QLatin1String("accountKeys"))
                                .toArray();
    const QJsonArray pre = meta.value(QLatin1String("preBalances")).toArray();
    const QJsonArray post = meta.value(QLatin1String("postBalances")).toArray();
    if (keys.isEmpty() || pre.size() != keys.size() || post.size() != keys.size())
        return std::nullopt;
    const auto change = [&](qsizetype i) { return post.at(i).toInteger() - pre.at(i).toInteger(); };
    const qint64 fee = meta.value(QLatin1String("fee")).toInteger();
    ChainHistory::Movement m;
    m.hash = signature;
    m.block = transaction.value(QLatin1String("slot")).toInteger();
    m.time = transaction.value(QLatin1String("blockTime")).toInteger();
    m.from = keys.at(0).toString();
    m.failed = !meta.value(QLatin1String("err")).isNull();
    if (m.from == own) {
        // Where the payer's money went: the account that gained most.
        qsizetype to = -1;
        for (qsizetype i = 1; i < keys.size(); ++i)
            if (change(i) > 0 && (to < 0 || change(i) > change(to)))
                to = i;
        if (to < 0)
            return std::nullopt;
        m.to = keys.at(to).toString();
        m.value = QString::number(change(to));
        m.fee = QString::number(fee);
        return m;
    }
    const qsizetype at = keys.toVariantList().indexOf(own);
    if (at <= 0 || change(at) <= 0)
        return std::nullopt;
    m.to = own;
    m.value = QString::number(change(at));
    m.fee = QString::number(fee);
    return m;
}

} // namespace

SolanaHistory::SolanaHistory(QString rpcUrl)
    : rpcUrl_(std::move(rpcUrl))
{
}

void SolanaHistory::list(const Ask& ask, Done done)
{
    call(rpcUrl_, QStringLiteral("getSlot"), {}, [this, ask, done](const QJsonValue& head, const QString& error) {
        if (!error.isEmpty())
            return done({}, error);
        call(rpcUrl_, QStringLiteral("getSignaturesForAddress"),
            { ask.address, QJsonObject { { QStringLiteral("limit"), 1000 } } },
            [this, ask, done, head = head.toInteger()](const QJsonValue& answer, const QString& error) {
                if (!error.isEmpty())
                    return done({}, error);
                QStringList signatures;
                for (const QJsonValue& v : answer.toArray()) {
                    const qint64 slot = v.toObject().value(QLatin1String("slot")).toInteger();
                    if (slot >= ask.startBlock && slot <= ask.endBlock)
                        signatures.prepend(v.toObject().value(QLatin1String("signature")).toString());
                }
                if (signatures.isEmpty())
                    return done({}, {});
                struct Read {
                    QList<std::optional<Movement>> movements;
                    qsizetype left = 0;
                    QString error;
                };
                auto read = std::make_shared<Read>();
                read->movements.resize(signatures.size());
                read->left = signatures.size();
                for (qsizetype i = 0; i < signatures.size(); ++i)
                    call(rpcUrl_, QStringLiteral("getTransaction"),
                        { signatures.at(i), QJsonObject { { QStringLiteral("encoding"), QStringLiteral("json") } } },
                        [read, i, ask, done, head, signature = signatures.at(i)](
                            const QJsonValue& transaction, const QString& error) {
                            if (!error.isEmpty())
                                read->error = error;
                            else
                                read->movements[i] = movementOf(ask.address, signature, transaction.toObject());
                            if (--read->left > 0)
                                return;
                            if (!read->error.isEmpty())
                                return done({}, read->error);
                            QList<QJsonObject> entries;
                            for (const std::optional<Movement>& m : read->movements)
                                if (m)
                                    entries << entryOf(ask.address, *m, head);
                            done(pageOf(entries, ask), {});
                        });
            });
    });
}

} // namespace fakewallet
