#pragma once
// Small helpers of the IM core: fingerprints, time stamps on the current Clock,
// JSON maps, and the log form of a frame body.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <optional>

class ToolKits {
public:
    // A random UUID, 36 upper-case characters in 8-4-4-4-12 groups.
    static QString generateUUID();
    static double getTimeStampWithMillisecond();
    // Every time stamp of the core comes from here (Clock::current()).
    static qint64 getTimeStampWithMillisecond_l();
    static QString toJSONString(const QByteArray& bytes);
    static QByteArray toJSONBytesWithDictionary(const QJsonObject& object);
    // Nothing when the bytes are not one JSON object.
    static std::optional<QJsonObject> fromJSONBytesToDictionary(const QByteArray& bytes);
    // A record's fields by JSON key, and a record read back from such a map
    // (nothing when a value has the wrong kind).
    template <class Record> static QVariantMap toMutableDictionary(const Record& record)
    {
        return record.toJsonObject().toVariantMap();
    }
    template <class Record>
    static std::optional<Record> fromDictionaryToObject(const QVariantMap& map, QString* error = nullptr)
    {
        return Record::fromJsonObject(QJsonObject::fromVariantMap(map), error);
    }
    // A frame body as it may appear in a log: the packet's type, fingerprint and
    // size, never its content; anything that is not a packet by its size only.
    static QString bodyForLog(const QByteArray& body);
};
