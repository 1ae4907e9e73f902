// Answers of the bridge API: its route configuration, order lists, a created
// order checked against its route before anything is signed, and the second
// provider's status.
#include "FuzzTargets.h"
#include "wallet/data/remote/bridge/BridgeApiGateway.h"
#include "wallet/data/remote/bridge/LifiApi.h"
#include "wallet/data/remote/bridge/VeskBridgeApi.h"

#include <QJsonDocument>
#include <exception>

namespace fuzztargets {

namespace {

// A refusal is the answer to a bad reply.
template <class Fn> void refusedOrRead(Fn&& read)
{
    try {
        read();
    } catch (const std::exception&) {
    }
}

} // namespace

int bridgeReply(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    refusedOrRead([&] { LifiApi::parseStatus(body); });
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return 0;
    const QJsonObject answer = doc.object();
    VeskBridgeApi::isSuccess(answer);
    VeskBridgeApi::failureMessage(answer);
    for (const VeskOrderItem& order : VeskOrderListResponse::fromAnswer(answer).items)
        BridgeApiGateway::statusOf(order);
    const VeskCreateOrderResponse created = VeskCreateOrderResponse::fromAnswer(answer);
    BridgeApiGateway::_parseVeskFeeAmount(created.feeAmount);
    const QString receiver = QStringLiteral("0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266");
    for (const VeskBridgeConfigItem& route : VeskBridgeApi::parseConfig(answer).items) {
        refusedOrRead([&] { BridgeApiGateway::expectedNativeFee(route); });
        refusedOrRead([&] {
            const QVariantMap request
                = BridgeApiGateway::_buildVeskTxRequest(route, QStringLiteral("1000000"), created, receiver, 56);
            BridgeApiGateway::verifyDepositRequest(request, route, BridgeApiGateway::BigInt(1000000), receiver);
        });
    }
    return 0;
}

} // namespace fuzztargets
