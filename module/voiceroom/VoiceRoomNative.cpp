#include "VoiceRoomNative.h"

#include "api/HostCall.h"

namespace voiceroom {

QCoro::Task<std::optional<QVariant>> ChannelVoiceRoomNative::invoke(QString method, QVariant arguments)
{
    const veneer::MethodResponse response = co_await shellapi::callHost(channel_, method, arguments);
    if (response.kind != veneer::MethodResponse::Kind::Success)
        co_return std::nullopt;
    co_return response.value;
}

} // namespace voiceroom
