#include "OrderedJson.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace shellapi {

QByteArray orderedObject(const JsonMembers& members)
{
    QByteArray out("{");
    for (const auto& [key, value] : members) {
        if (out.size() > 1)
            out += ',';
        // Each member goes through the JSON writer so that escaping stays its job.
        const QByteArray one = QJsonDocument(QJsonObject { { key, value } }).toJson(QJsonDocument::Compact);
        out += one.mid(1, one.size() - 2);
    }
    return out + '}';
}

} // namespace shellapi
