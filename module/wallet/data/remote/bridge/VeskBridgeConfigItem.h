#pragma once
// One route of the bridge configuration: the chains it joins, the USDT and
// bridge contracts, its fees and limits. The defaults are the empty route.
#include <QJsonObject>
#include <QString>

struct VeskBridgeConfigItem {
    QString fromChain;
    QString toChain;
    QString usdtContractAddress;
    QString contractAddress;
    QString feeValue = QStringLiteral("0");
    QString feeType = QStringLiteral("fixed");
    bool nativeFeeEnabled = false;
    QString nativeFeeAmount = QStringLiteral("0"); // whole coins, decimal text
    QString minAmount = QStringLiteral("0");
    QString maxAmount = QStringLiteral("0");
    int confirmBlocks = 0;
    int status = 0; // 1: enabled

    bool enabled() const { return status == 1; }
    static VeskBridgeConfigItem fromJson(const QJsonObject& json);

    friend bool operator==(const VeskBridgeConfigItem&, const VeskBridgeConfigItem&) = default;
};
