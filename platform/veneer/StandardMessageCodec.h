#pragma once
// The standard message codec: one type byte, then the value's data,
// little-endian. Values are QVariant and keep their kinds: int32 is int,
// int64 is qlonglong, float64 is double; typed lists are QList<qint32>,
// QList<qint64>, QList<double>, QList<float> and QByteArray (uint8).
// A map whose keys are all distinct texts decodes to QVariantMap; any other
// map (an int, null or list key, or a key twice) decodes to MapEntries, so
// that no key changes kind and no entry is lost. Both encode as a map.
#include "veneer/VeneerExport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace veneer {

// A map's entries in the order they were written, each key of its own kind:
// {1: "a", "1": "b"} holds two. (Qt's maps key by text or need an order or a
// hash of QVariant, which Qt 6 does not give.)
using MapEntries = QList<std::pair<QVariant, QVariant>>;

class VENEER_EXPORT StandardMessageCodec {
public:
    enum Type : quint8 {
        Null = 0,
        True = 1,
        False = 2,
        Int32 = 3,
        Int64 = 4,
        Float64 = 6,
        String = 7,
        Uint8List = 8,
        Int32List = 9,
        Int64List = 10,
        Float64List = 11,
        List = 12,
        Map = 13,
        Float32List = 14,
    };

    // Encodes one value; false (with the reason) for a kind the codec cannot carry.
    static bool encodeMessage(const QVariant& value, QByteArray& out, QString* error = nullptr);
    static QByteArray encodeMessage(const QVariant& value); // empty when the value cannot be encoded
    // Decodes a whole message; trailing bytes, truncation or an unknown type are errors.
    static bool decodeMessage(const QByteArray& bytes, QVariant& value, QString* error = nullptr);

    // Pieces for the method codec, which writes several values into one buffer.
    static bool writeValue(QByteArray& out, const QVariant& value, QString* error);
    // Reads one value at pos and advances it; false on bad input.
    static bool readValue(const QByteArray& bytes, qsizetype& pos, QVariant& value, QString* error);
};

} // namespace veneer
