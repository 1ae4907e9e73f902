#pragma once
// What a fake remembers between runs of scripts/run: its tables as one JSON
// object, kept in a file that is replaced whole on each save, so that a second
// start finds the sessions (and the rest of the world) the first one made.
#include "HttpServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace fakehttp {

class FakeState {
public:
    // The object the file holds; an empty object when there is no file yet;
    // nothing (with *error set) when it cannot be read or is not a JSON object.
    static std::optional<QJsonObject> load(const QString& path, QString* error = nullptr);
    // Writes a temporary file and renames it over the old one.
    static bool save(const QString& path, const QJsonObject& state);
    // Saves snapshot() to path after every request the server handles, before
    // its answer goes out, so that a client never holds a session the file lacks.
    static void keep(HttpServer& server, const QString& path, std::function<QJsonObject()> snapshot);

    template <class V> static QJsonObject fromHash(const QHash<QString, V>& hash)
    {
        QJsonObject out;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            out.insert(it.key(), toJson(it.value()));
        return out;
    }
    // Entries of the wrong kind are skipped.
    template <class V> static QHash<QString, V> toHash(const QJsonValue& value)
    {
        QHash<QString, V> out;
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            V v;
            if (fromJson(it.value(), v))
                out.insert(it.key(), v);
        }
        return out;
    }
    static QJsonArray fromSet(const QSet<QString>& set);
    static QSet<QString> toSet(const QJsonValue& value);

private:
    static QJsonValue toJson(const QString& v) { return v; }
    static QJsonValue toJson(int v) { return v; }
    static QJsonValue toJson(const QStringList& v) { return QJsonArray::fromStringList(v); }
    static QJsonValue toJson(const QJsonObject& v) { return v; }
    static QJsonValue toJson(const QJsonArray& v) { return v; }
    static bool fromJson(const QJsonValue& j, QString& v);
    static bool fromJson(const QJsonValue& j, int& v);
    static bool fromJson(const QJsonValue& j, QStringList& v);
    static bool fromJson(const QJsonValue& j, QJsonObject& v);
    static bool fromJson(const QJsonValue& j, QJsonArray& v);
};

} // namespace fakehttp
