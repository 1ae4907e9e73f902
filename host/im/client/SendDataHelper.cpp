#include "im/client/SendDataHelper.h"

#include "im/core/LocalDataSender.h"
#include "im/core/Protocal.h"
#include "os/Log.h"

int SendDataHelper::sendMessageImpl(
    const QString& toId, const QString& message, bool qos, const std::optional<QString>& finger, int typeu)
{
    if (message.isEmpty()) {
        Log::warn(QStringLiteral("[MessageHelper] message为null或length<=0，请检查参数."));
        return -1;
    }
    return LocalDataSender::sharedInstance().sendCommonDataWithStr(message, toId, qos, finger, typeu);
}

int SendDataHelper::sendMessageImpl(const QString& toId, const QString& message, bool qos, int typeu)
{
    return sendMessageImpl(
        toId, message, qos, qos ? std::optional<QString>(Protocal::genFingerPrint()) : std::nullopt, typeu);
}
