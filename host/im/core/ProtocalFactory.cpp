#include "ProtocalFactory.h"

#include "CharsetHelper.h"
#include "PKeepAlive.h"
#include "ToolKits.h"

QString ProtocalFactory::createFromJson(const QJsonObject& object)
{
    return CharsetHelper::getString(CharsetHelper::getJSONBytesWithDictionary(object));
}

std::optional<Protocal> ProtocalFactory::parse(const QByteArray& body, QString* error)
{
    const auto object = ToolKits::fromJSONBytesToDictionary(body);
    if (!object) {
        if (error)
            *error = QStringLiteral("the body is not a JSON object");
        return std::nullopt;
    }
    return Protocal::fromJsonObject(*object, error);
}

std::optional<PLoginInfoResponse> ProtocalFactory::parsePLoginInfoResponse(const QString& content, QString* error)
{
    return parseObject<PLoginInfoResponse>(content, error);
}

std::optional<PKeepAliveResponse> ProtocalFactory::parsePKeepAliveResponse(const QString& content, QString* error)
{
    return parseObject<PKeepAliveResponse>(content, error);
}

std::optional<PErrorResponse> ProtocalFactory::parsePErrorResponse(const QString& content, QString* error)
{
    return parseObject<PErrorResponse>(content, error);
}

std::optional<PKickoutInfo> ProtocalFactory::parsePKickoutInfo(const QString& content, QString* error)
{
    return parseObject<PKickoutInfo>(content, error);
}

std::optional<PLoginInfo> ProtocalFactory::parsePLoginInfo(const QString& content, QString* error)
{
    return parseObject<PLoginInfo>(content, error);
}

Protocal ProtocalFactory::createPLoginInfo(const PLoginInfo& info)
{
    return Protocal::initWithType(ProtocalType::LOGIN, create(info), info.loginUserId, QStringLiteral("0"));
}

Protocal ProtocalFactory::createPKeepAlive(const QString& fromUserId)
{
    return Protocal::initWithType(ProtocalType::KEEPALIVE, create(PKeepAlive {}), fromUserId, QStringLiteral("0"));
}

Protocal ProtocalFactory::createPLoginoutInfo(const QString& fromUserId)
{
    return Protocal::initWithType(ProtocalType::LOGOUT, std::nullopt, fromUserId, QStringLiteral("0"));
}

Protocal ProtocalFactory::createCommonData(const QString& content, const QString& fromUserId, const QString& toUserId)
{
    return createCommonData(content, fromUserId, toUserId, -1);
}

Protocal ProtocalFactory::createCommonData(
    const QString& content, const QString& fromUserId, const QString& toUserId, int typeu)
{
    return Protocal::initWithType(ProtocalType::COMMON_DATA, content, fromUserId, toUserId, typeu);
}

Protocal ProtocalFactory::createCommonData(const QString& content, const QString& fromUserId, const QString& toUserId,
    bool qos, const std::optional<QString>& fp, int typeu)
{
    return Protocal::initWithType(ProtocalType::COMMON_DATA, content, fromUserId, toUserId, qos, fp, typeu);
}

Protocal ProtocalFactory::createRecivedBack(
    const QString& fromUserId, const QString& toUserId, const QString& fingerPrint, bool bridge)
{
    return Protocal::initWithType(
        ProtocalType::RECIVED, fingerPrint, fromUserId, toUserId, false, std::nullopt, bridge, -1);
}

Protocal ProtocalFactory::createPKickout(const QString& toUserId, int code, const std::optional<QString>& reason)
{
    PKickoutInfo info;
    info.code = code;
    info.reason = reason;
    return Protocal::initWithType(ProtocalType::KICKOUT, create(info), QStringLiteral("0"), toUserId);
}
