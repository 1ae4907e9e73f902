#pragma once
// The wallet home's dapp lists by group ("Hot", "ETH", "HECO", "BSC").
#include "wallet/model/DappInfo.h"

#include <QJsonObject>
#include <QList>
#include <optional>

struct DappBean {
    std::optional<QList<DappInfo>> hot, eth, heco, bsc;

    static DappBean fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
};
