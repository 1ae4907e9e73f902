#pragma once
// One entry of the dapp directory. The object is kept whole, so that
// writing it back gives what the back end sent.
#include <QJsonObject>
#include <QString>
#include <optional>

struct DappChainEntity {
    QJsonObject json;

    static DappChainEntity fromJson(const QJsonObject& object) { return DappChainEntity { object }; }
    QJsonObject toJson() const { return json; }
    // "1" for a popular entry.
    std::optional<QString> isPopular() const;
    std::optional<QString> projectType() const;
};
