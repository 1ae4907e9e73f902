#pragma once
// Where the bridge API of the Vesk provider answers: its host (configured,
// "wallet.bridge.host") and the paths of its four form POSTs. Orders carry
// the source system 1.
#include <QString>

struct VeskBridgeApiOptions {
    QString host;
    QString createOrderPath = QStringLiteral("/adc/html/crossChainBridge/10035.do");
    QString configPath = QStringLiteral("/adc/html/crossChainBridge/10036.do");
    QString depositCallbackPath = QStringLiteral("/adc/html/crossChainBridge/10037.do");
    QString orderListPath = QStringLiteral("/adc/html/crossChainBridge/10038.do");
    int sourceSystem = 1;

    // The options with the configured host.
    static VeskBridgeApiOptions configured();

    friend bool operator==(const VeskBridgeApiOptions&, const VeskBridgeApiOptions&) = default;
};
