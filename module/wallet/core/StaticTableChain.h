#pragma once
// The server catalogue's record of one network. Every value is the text form of
// the JSON value, absent when the key is missing or null.
#include <QJsonObject>
#include <QString>
#include <optional>

struct StaticTableChain {
    std::optional<QString> scnId, name, rpcURL, scanURL, symbol, chainID, networkId, network, icon, iconURL, orderBy,
        bip44Path, APIURL, apiKey, status, createdAt, updatedAt;

    static StaticTableChain fromJson(const QJsonObject& json);
};
