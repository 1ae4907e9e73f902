#include "redpacket/RedPacketQueries.h"

#include "im/rest/HttpRestHelper.h"

#include <QPointer>

namespace redpacketqueries {

void statusThenRecords(QObject* owner, const QString& packetId, const QString& token, Answer onStatus, Answer onRecords)
{
    QPointer<QObject> weak(owner);
    const auto answer = [](bool ok, const QString& reply) {
        return ok && !reply.isEmpty() ? std::optional<QString>(reply) : std::nullopt;
    };
    HttpRestHelper::sharedInstance().queryRedPacketStatus(
        packetId, token,
        [weak, packetId, answer, onStatus = std::move(onStatus), onRecords = std::move(onRecords)](
            bool ok, const QString& reply, RestOutcome) {
            if (!weak)
                return;
            onStatus(answer(ok, reply));
            if (!weak)
                return;
            HttpRestHelper::sharedInstance().queryRedPacketRecords(
                packetId,
                [weak, answer, onRecords](bool ok, const QString& reply, RestOutcome) {
                    if (weak)
                        onRecords(answer(ok, reply));
                },
                nullptr);
        },
        nullptr);
}

} // namespace redpacketqueries
