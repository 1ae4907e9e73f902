#pragma once
// The status client of the second bridge provider (host: "wallet.lifi.host").
// The gateway only reaches it while that provider is switched on, which it
// is not. Failures throw WalletCoreError. Main thread, inside an engine.
#include "wallet/data/remote/bridge/LifiStatus.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

class LifiApi {
public:
    static constexpr int kTimeoutMs = 10000;
    static constexpr const char* kIntegrator = "nimbo_wallet";

    static QString host();
    static QCoro::Task<LifiStatus> getStatus(QString bridgeKey, qint64 fromNetworkId, qint64 toNetworkId, QString hash);

    // The status of a decoded answer; throws on a refusal.
    static LifiStatus parseStatus(const QByteArray& body);
};
