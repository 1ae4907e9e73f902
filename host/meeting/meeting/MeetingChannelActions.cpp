#include "meeting/meeting/MeetingChannelActions.h"

#include "meeting/meeting/MeetingAPIManager.h"
#include "meeting/conference/MeetingHelper.h"

#include "im/base/UserEntity.h"
#include "os/Log.h"

namespace MeetingChannelActions {
namespace {
bool flag(const QVariantMap& args, const char* key, bool fallback)
{
    const QVariant v = args.value(QLatin1String(key));
    return v.isValid() && !v.isNull() ? v.toBool() : fallback;
}
} // namespace

std::optional<Launch> readLaunch(const QVariantMap& args, veneer::MethodReply& reply)
{
    Launch launch;
    launch.roomId = args.value(QStringLiteral("roomId")).toString();
    launch.isHost = flag(args, "isHost", false);
    launch.enableCamera = flag(args, "enableCamera", false);
    launch.enableMic = flag(args, "enableMic", true);
    launch.isObserver = flag(args, "isObserver", false);
    launch.isVoiceRoomAudio = flag(args, "isVoiceRoomAudio", false);
    if (launch.roomId.isEmpty()) {
        reply.error(QStringLiteral("INVALID_ROOM"), QStringLiteral("房间ID不能为空"));
        return std::nullopt;
    }
    return launch;
}

void startLaunch(const Launch& launch, ViewController* presenter, const VoiceRoomJoin& joinVoiceRoomAudio)
{
    if (launch.isVoiceRoomAudio) {
        if (joinVoiceRoomAudio)
            joinVoiceRoomAudio(presenter, launch.roomId, launch.isHost);
    } else if (launch.isObserver) {
        MeetingHelper::joinMeetingAsObserver(presenter, launch.roomId);
    } else {
        MeetingHelper::joinMeeting(presenter, launch.roomId, launch.isHost, launch.enableCamera, launch.enableMic);
    }
}

void deleteMeeting(const QVariantMap& args, veneer::MethodReply& reply, const QString& logTag)
{
    const QString meetingId = args.value(QStringLiteral("meetingId")).toString();
    if (meetingId.isEmpty()) {
        reply.error(QStringLiteral("INVALID_ID"), QStringLiteral("会议ID不能为空"));
        return;
    }
    const QString hostId = args.value(QStringLiteral("hostId")).toString();
    const std::shared_ptr<UserEntity> user = MeetingHelper::getLocalUser();
    if (!hostId.isEmpty() && (!user || user->user_uid() != hostId)) {
        Log::warn(logTag + QStringLiteral("删除会议被拒绝: 当前用户不是主持人"));
        reply.success(false);
        return;
    }
    veneer::MethodReply pending = reply;
    MeetingAPIManager::sharedInstance().deleteMeetingWithId(
        meetingId, hostId.isEmpty() ? std::nullopt : std::optional<QString>(hostId),
        [pending, logTag](bool success, const MeetingAPIManager::Error& error) {
            if (!success)
                Log::warn(logTag + QStringLiteral("删除会议失败: ") + (error ? error->localizedDescription : QString()));
            pending.success(success);
        });
}

} // namespace MeetingChannelActions
