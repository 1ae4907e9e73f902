#include "SuiHistory.h"

#include <QJsonArray>
#include <memory>
#include <optional>

namespace fakewallet {

namespace {

const QString kSui = QStringLiteral("0x2::sui::SUI");

QString ownerOf(const QJsonObject& change)
{
    return change.value(QLatin1String("owner")).toObject().value(QLatin1String("AddressOwner")).toString().toLower();
}

std::optional<ChainHistory::Movement> movementOf(const QString& own, const QJsonObject& block)
{
    const QString sender = block.value(QLatin1String("transaction"))
                               .toObject()
                               .value(QLatin1String("data"))
                               .toObject()
                               .value(QLatin1String("sender"))
                               .toString()
                               .toLower();
    const QJsonObject effects = block.value(QLatin1String("effects")).toObject();
    const QJsonObject gas = effects.value(QLatin1String("gasUsed")).toObject();
    const auto number = [&gas](const char* key) { return gas.value(QLatin1String(key)).toString().toLongLong(); };
    ChainHistory::Movement m;
    m.hash = block.value(QLatin1String("digest")).toString();
    m.block = block.value(QLatin1String("checkpoint")).toString().toLongLong();
    m.time = block.value(QLatin1String("timestampMs")).toString().toLongLong() / 1000;
    m.from = sender;
    m.fee = QString::number(number("computationCost") + number("storageCost") - number("storageRebate"));
    m.failed = effects.value(QLatin1String("status")).toObject().value(QLatin1String("status")).toString()
        != QLatin1String("success");
    const QString self = own.toLower();
    qint64 best = 0;
    for (const QJsonValue& v : block.value(QLatin1String("balanceChanges")).toArray()) {
        const QJsonObject change = v.toObject();
        if (change.value(QLatin1String("coinType")).toString() != kSui)
            continue;
        const qint64 amount = change.value(QLatin1String("amount")).toString().toLongLong();
        const QString owner = ownerOf(change);
        if (sender == self && owner != self && amount > best) {
            // Where the sender's money went: the owner that gained most.
            best = amount;
            m.to = owner;
        } else if (sender != self && owner == self && amount > 0) {
            best = amount;
            m.to = owner;
        }
    }
    if (best <= 0)
        return std::nullopt;
    m.value = QString::number(best);
    return m;
}

} // namespace

struct SuiHistory::Read {
    Ask ask;
    Done done;
    qint64 head = 0;
    QList<QJsonObject> entries;
};

SuiHistory::SuiHistory(QString rpcUrl)
    : rpcUrl_(std::move(rpcUrl))
{
}

void SuiHistory::list(const Ask& ask, Done done)
{
    auto read = std::make_shared<Read>();
    read->ask = ask;
    read->done = std::move(done);
    call(rpcUrl_, QStringLiteral("sui_getLatestCheckpointSequenceNumber"), {},
        [this, read](const QJsonValue& head, const QString& error) {
            if (!error.isEmpty())
                return read->done({}, error);
            read->head = head.toString().toLongLong();
            readPage(read, QJsonValue::Null);
        });
}

void SuiHistory::readPage(std::shared_ptr<Read> read, const QJsonValue& cursor)
{
    const QJsonObject query { { QStringLiteral("filter"),
                                  QJsonObject { { QStringLiteral("FromOrToAddress"),
                                      QJsonObject { { QStringLiteral("addr"), read->ask.address } } } } },
        { QStringLiteral("options"),
            QJsonObject { { QStringLiteral("showBalanceChanges"), true }, { QStringLiteral("showEffects"), true },
                { QStringLiteral("showInput"), true } } } };
    call(rpcUrl_, QStringLiteral("suix_queryTransactionBlocks"), { query, cursor, 50, false },
        [this, read](const QJsonValue& answer, const QString& error) {
            if (!error.isEmpty())
                return read->done({}, error);
            const QJsonObject page = answer.toObject();
            for (const QJsonValue& v : page.value(QLatin1String("data")).toArray()) {
                const QJsonObject block = v.toObject();
                const qint64 checkpoint = block.value(QLatin1String("checkpoint")).toString().toLongLong();
                if (checkpoint < read->ask.startBlock || checkpoint > read->ask.endBlock)
                    continue;
                if (const std::optional<Movement> m = movementOf(read->ask.address, block))
                    read->entries << entryOf(read->ask.address, *m, read->head);
            }
            if (page.value(QLatin1String("hasNextPage")).toBool())
                return readPage(read, page.value(QLatin1String("nextCursor")));
            read->done(pageOf(read->entries, read->ask), {});
        });
}

} // namespace fakewallet
