#pragma once
// Content of a call record, written by the other party's client.
#include <QJsonObject>
#include <QString>
#include <optional>

class VoipRecordMeta {
public:
    int voipType = 1; // 0 voice call, anything else video call
    int recordType = 3; // 0 cancelled, 1 rejected, 2 not answered, 3 connected
    int duration = 0; // seconds of a connected call

    static VoipRecordMeta initWith(int voipType, int recordType, int duration = 0);
    QJsonObject toJsonObject() const;
    void readFrom(const QJsonObject& object);
    QString toJSON() const;
    static std::optional<VoipRecordMeta> fromJSON(const QString& json);
};
