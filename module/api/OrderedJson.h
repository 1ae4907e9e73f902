#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <utility>

namespace shellapi {

// The members of a JSON object in the order the server expects them.
using JsonMembers = QList<std::pair<QString, QJsonValue>>;

// A compact JSON object whose keys keep the order given (QJsonObject sorts them).
QByteArray orderedObject(const JsonMembers& members);

} // namespace shellapi
