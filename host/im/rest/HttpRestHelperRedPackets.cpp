// HttpRestHelper: the red-packet calls. Their arguments and results are logged
// under one tag, the product token only by its length.
#include "im/rest/HttpRestHelper.h"
#include "im/rest/HttpRestParsing.h"
#include "im/rest/RestLogRedactor.h"
#include "os/Log.h"

using namespace restparsing;

namespace {
QString orDefault(const QString& value, const QString& fallback)
{
    return value.isEmpty() ? fallback : value;
}

QVariantMap packetData(const QString& amount, const QString& currency, int count, int type, const QString& message,
    const QString& paymentMethod, const QString& imUid, const QString& tolvanaToken)
{
    return QVariantMap { { "amount", orDefault(amount, QStringLiteral("0")) },
        { "currency", orDefault(currency, QStringLiteral("USDT")) }, { "count", count }, { "type", type },
        // text-check: allow (request field the server stores)
        { "message", orDefault(message, QStringLiteral("恭喜发财，大吉大利")) },
        { "payment_method", orDefault(paymentMethod, QStringLiteral("tolvana")) }, { "im_uid", text(imUid) },
        { "tolvana_token", text(tolvanaToken) } };
}
}

void HttpRestHelper::sendRedPacket(
    const QString& method, const QVariantMap& newData, TextDone complete, QWidget* hudParentView)
{
    Log::info(QStringLiteral("【红包HTTP】%1 参数：%2").arg(method, RestLogRedactor::redactedJson(newData)));
    send(method, newData, hudParentView, [method, complete](bool ok, const QString& value, RestOutcome outcome) {
        Log::info(QStringLiteral("【红包HTTP】%1 结果：success=%2, returnValue=%3")
                .arg(method, ok ? QStringLiteral("YES") : QStringLiteral("NO"), RestLogRedactor::redactedText(value)));
        if (complete)
            complete(ok, value, outcome);
    });
}

void HttpRestHelper::createRedPacket(const QString& receiverUid, const QString& amount, const QString& currency,
    int count, int type, const QString& message, const QString& paymentMethod, const QString& imUid,
    const QString& tolvanaToken, TextDone complete, QWidget* hudParentView)
{
    QVariantMap data = packetData(amount, currency, count, type, message, paymentMethod, imUid, tolvanaToken);
    data.insert(QStringLiteral("receiver_uid"), text(receiverUid));
    sendRedPacket(QStringLiteral("createRedPacket"), data, std::move(complete), hudParentView);
}

void HttpRestHelper::createGroupRedPacket(const QString& groupId, const QString& amount, const QString& currency,
    int count, int type, const QString& exclusiveUid, const QString& message, const QString& paymentMethod,
    const QString& imUid, const QString& tolvanaToken, TextDone complete, QWidget* hudParentView)
{
    QVariantMap data = packetData(amount, currency, count, type, message, paymentMethod, imUid, tolvanaToken);
    data.insert(QStringLiteral("group_id"), text(groupId));
    if (!exclusiveUid.isEmpty())
        data.insert(QStringLiteral("exclusive_uid"), exclusiveUid);
    sendRedPacket(QStringLiteral("createGroupRedPacket"), data, std::move(complete), hudParentView);
}

void HttpRestHelper::queryRedPacketStatus(
    const QString& packetId, const QString& tolvanaToken, TextDone complete, QWidget* hudParentView)
{
    QVariantMap data { { "packet_id", text(packetId) } };
    if (!tolvanaToken.isEmpty())
        data.insert(QStringLiteral("tolvana_token"), tolvanaToken);
    sendRedPacket(QStringLiteral("queryRedPacketStatus"), data, std::move(complete), hudParentView);
}

void HttpRestHelper::claimRedPacket(const QString& packetId, const QString& imUid, const QString& tolvanaToken,
    TextDone complete, QWidget* hudParentView)
{
    sendRedPacket(QStringLiteral("claimRedPacket"),
        QVariantMap {
            { "packet_id", text(packetId) }, { "im_uid", text(imUid) }, { "tolvana_token", text(tolvanaToken) } },
        std::move(complete), hudParentView);
}

void HttpRestHelper::queryRedPacketRecords(const QString& packetId, TextDone complete, QWidget* hudParentView)
{
    sendRedPacket(QStringLiteral("queryRedPacketRecords"), QVariantMap { { "packet_id", text(packetId) } },
        std::move(complete), hudParentView);
}
