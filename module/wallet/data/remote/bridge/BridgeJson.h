#pragma once
// The key aliases of the bridge API's answers (from the committed key table):
// its answers mix camel and snake case, so each field is read (with the
// readers of os/JsonRead) under the first of its aliases present.
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace bridgejson {

// The alias keys of a record's field, in the order they are tried.
const QStringList& keysOf(const char* record, const char* field);
// The bridge chain name of a network id ("ETH", "BSC", ...); empty for others.
QString chainNameOf(qint64 networkId);

} // namespace bridgejson
