#include "im/store/MessageHelper.h"

#include "im/base/ORUToolKits.h"
#include "im/base/UserEntity.h"
#include "os/Log.h"

namespace {

QString logged(const char* what, const QString& msg)
{
    Log::debug(QStringLiteral("[MessageHelper] %1 content=%2").arg(QLatin1String(what), Log::redact(msg)));
    return msg;
}

std::shared_ptr<UserEntity> user(const char* what, const QString& msg)
{
    logged(what, msg);
    return ORUToolKits::fromJSON<UserEntity>(msg);
}

} // namespace

QString MessageHelper::pareseRecieveOnlineNotivication(const QString& sender, const QString& msg)
{
    Log::debug(QStringLiteral("[MessageHelper] online notice from %1").arg(sender));
    return logged("online", msg);
}

QString MessageHelper::pareseRecieveOfflineNotivication(const QString& sender, const QString& msg)
{
    Log::debug(QStringLiteral("[MessageHelper] offline notice from %1").arg(sender));
    return logged("offline", msg);
}

QString MessageHelper::parseAddFriendRequestResponse_for_error_server_to_a(const QString& msg)
{
    return logged("add-friend error", msg);
}

std::shared_ptr<UserEntity> MessageHelper::parseAddFriendRequestInfo_server_to_b(const QString& msg)
{
    return user("add-friend request", msg);
}

std::shared_ptr<UserEntity> MessageHelper::parseProcessAdd_Friend_Req_friend_Info_Server_To_ClientMessage(
    const QString& msg)
{
    return user("new friend", msg);
}

std::shared_ptr<UserEntity> MessageHelper::parseProcessAdd_Friend_Req_SERVER_TO_A_REJECT_RESULTMessage(
    const QString& msg)
{
    return user("request rejected", msg);
}

QString MessageHelper::pareseVideoAndVoiceRequest_Requestting_from_a(const QString& msg)
{
    return logged("call request", msg);
}
