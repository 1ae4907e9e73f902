#pragma once
// The client of the Vesk bridge API: four form POSTs to the configured host
// (create an order, read the bridge configuration, report a deposit, list
// orders), answered by a JSON envelope. Failures throw WalletCoreError with
// the server's message or the client's. Main thread, inside an engine.
#include "wallet/data/remote/bridge/VeskBridgeApiOptions.h"
#include "wallet/data/remote/bridge/VeskBridgeConfigResponse.h"
#include "wallet/data/remote/bridge/VeskCreateOrderRequest.h"
#include "wallet/data/remote/bridge/VeskCreateOrderResponse.h"
#include "wallet/data/remote/bridge/VeskOrderItem.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>

class VeskBridgeApi {
public:
    using Fields = QList<QPair<QString, QString>>;
    // Bridge and redirect requests give up after this long.
    static constexpr int kTimeoutMs = 10000;

    static QCoro::Task<VeskCreateOrderResponse> createCrossChainBridgeOrder(VeskCreateOrderRequest request);
    static QCoro::Task<VeskBridgeConfigResponse> getCrossChainBridgeConfig();
    static QCoro::Task<void> crossChainBridgeOrderCallback(QString chain, QString hash);
    static QCoro::Task<VeskOrderListResponse> getCrossChainBridgeOrderList(QString address, int page, int pageSize);

    // One POST to host + path; the answer object when the envelope says success.
    static QCoro::Task<QJsonObject> _post(QString path, Fields fields);
    // Whether a redirect from `from` to `to` may be followed: the same host
    // and port, over https or over the request's own scheme.
    static bool redirectAllowed(const QUrl& from, const QUrl& to);

    // The configuration's routes: "list" of the answer itself, objects only.
    static VeskBridgeConfigResponse parseConfig(const QJsonObject& answer);
    // Success when "code" (else "status") is absent, 0 or 200 and "respCode"
    // is absent, "00000", "0" or "200".
    static bool isSuccess(const QJsonObject& answer);
    // "message", else "msg", else "respMsg", else "VESK request failed".
    static QString failureMessage(const QJsonObject& answer);
};
