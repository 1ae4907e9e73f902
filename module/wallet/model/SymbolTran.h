#pragma once
// The "data" object of the back end's transaction list reply.
#include "wallet/model/SymbolTranResult.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct SymbolTran {
    std::optional<QString> status; // never filled
    std::optional<QString> message; // never filled
    std::optional<QList<SymbolTranResult>> result;

    // Reads the list under "list"; throws WalletCoreError when an element is
    // not an object. Without the key, result stays absent.
    static SymbolTran fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
};
