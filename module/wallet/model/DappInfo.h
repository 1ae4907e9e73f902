#pragma once
// One dapp of the wallet home's dapp lists. The object is kept whole, so that
// writing it back gives what the back end sent.
#include <QJsonObject>
#include <QString>
#include <optional>

struct DappInfo {
    QJsonObject json;

    static DappInfo fromJson(const QJsonObject& object) { return DappInfo { object }; }
    QJsonObject toJson() const { return json; }
};
