#include "wallet/data/remote/bridge/BridgeJson.h"

#include "bridge_keys_json.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace bridgejson {

namespace {

struct KeyTable {
    QHash<QString, QStringList> fields; // "Record.field"
    QHash<qint64, QString> chainNames;

    KeyTable()
    {
        const QJsonObject root = QJsonDocument::fromJson(QByteArray(kBridgeKeysJson)).object();
        const QJsonObject names = root.value(QLatin1String("chainNames")).toObject();
        for (auto it = names.begin(); it != names.end(); ++it)
            chainNames.insert(it.key().toLongLong(), it.value().toString());
        const QJsonObject records = root.value(QLatin1String("records")).toObject();
        for (auto r = records.begin(); r != records.end(); ++r) {
            const QJsonObject record = r.value().toObject();
            for (auto f = record.begin(); f != record.end(); ++f) {
                QStringList keys;
                for (const QJsonValue& key : f.value().toArray())
                    keys << key.toString();
                fields.insert(r.key() + QLatin1Char('.') + f.key(), keys);
            }
        }
    }
};

const KeyTable& table()
{
    static const KeyTable t;
    return t;
}

} // namespace

const QStringList& keysOf(const char* record, const char* field)
{
    static const QStringList none;
    const auto& fields = table().fields;
    const auto it = fields.constFind(QLatin1String(record) + QLatin1Char('.') + QLatin1String(field));
    return it == fields.cend() ? none : *it;
}

QString chainNameOf(qint64 networkId)
{
    return table().chainNames.value(networkId);
}

} // namespace bridgejson
