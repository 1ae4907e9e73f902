#include "im/client/PacketOutcomes.h"

#include "os/Log.h"

PacketOutcomes& PacketOutcomes::sharedInstance()
{
    static PacketOutcomes* instance = new PacketOutcomes;
    return *instance;
}

void PacketOutcomes::expect(const QString& fp, Outcome outcome)
{
    if (!fp.isEmpty() && outcome)
        waiting_.insert(fp, std::move(outcome));
}

bool PacketOutcomes::received(const QString& fp)
{
    const Outcome outcome = waiting_.take(fp);
    if (!outcome)
        return false;
    outcome(true);
    return true;
}

void PacketOutcomes::lost(QList<Protocal>& packets)
{
    // Taken out first: an outcome may send again and expect anew.
    QList<Outcome> told;
    for (qsizetype i = packets.size() - 1; i >= 0; --i) {
        const std::optional<QString> fp = packets.at(i).getFp();
        if (!fp || !waiting_.contains(*fp))
            continue;
        Log::info(QStringLiteral("【QoS】指纹是%1的丢包有发送方在等待其结果，告之未送达.").arg(*fp));
        told.prepend(waiting_.take(*fp));
        packets.removeAt(i);
    }
    for (const Outcome& outcome : told)
        outcome(false);
}
