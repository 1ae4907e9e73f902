#pragma once
// The detail screens' reading of a packet: the status query, then, whatever
// it answered, the records query. Each answer reaches its handler on the main
// thread while the owner lives; a failed or empty answer comes as none.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace redpacketqueries {

using Answer = std::function<void(const std::optional<QString>& reply)>;
void statusThenRecords(
    QObject* owner, const QString& packetId, const QString& token, Answer onStatus, Answer onRecords);

} // namespace redpacketqueries
