#include "meeting/channel/MeetingChannelActions.h"

#include "app/AppDelegate.h"
#include "companions/CompanionRecords.h"
#include "companions/FriendCellDTO.h"
#include "im/base/UserEntity.h"
#include "im/files/AvatarHelper.h"
#include "meeting/conference/ConferaMeetManager.h"
#include "meeting/conference/ConferenceBridge.h"
#include "meeting/conference/MeetingHelper.h"
#include "meeting/live/LiveStreamHandoff.h"
#include "meeting/meeting/MeetingAPIManager.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "ui/ApplicationWindow.h"
#include "ui/ViewController.h"

#include <QPointer>

namespace MeetingChannelActions {
QString textArg(const QVariantMap& args, const char* key, const QString& fallback)
{
    const QVariant value = args.value(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? value.toString() : fallback;
}

bool flagArg(const QVariantMap& args, const char* key, bool fallback)
{
    const QVariant value = args.value(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? value.toBool() : fallback;
}

ApplicationWindow* applicationWindow()
{
    if (AppDelegate* app = AppDelegate::sharedInstance(); app && app->window())
        return app->window();
    return ApplicationWindow::keyWindow();
}

void followMeetingMicrophone(LiveStreamHandoff* live)
{
    live->setMeetingMicrophone(&MeetingMicrophone::mutedNow);
    QObject::connect(&MeetingMicrophone::instance(), &MeetingMicrophone::mutedChanged, live,
        [live](bool muted) { live->meetingMicrophoneChanged(muted); });
}

void launchMeeting(const QVariantMap& args, veneer::MethodReply& reply, QObject* host, PresenterFn presenter,
    VoiceRoomJoinFn joinVoiceRoomAudio)
{
    const QString roomId = textArg(args, "roomId");
    if (roomId.isEmpty()) {
        // text-check: allow (channel error text the module receives)
        reply.error(QStringLiteral("INVALID_ROOM"), QStringLiteral("房间ID不能为空"));
        return;
    }
    const bool enableCamera = flagArg(args, "enableCamera", false);
    const bool enableMic = flagArg(args, "enableMic", true);
    const bool isHost = flagArg(args, "isHost", false);
    const bool isObserver = flagArg(args, "isObserver", false);
    const bool isVoiceRoomAudio = flagArg(args, "isVoiceRoomAudio", false);
    const QString meetingName = textArg(args, "meetingName");
    // What the others type to join: the meeting's id, else its room's.
    const QString meetingId = textArg(args, "meetingId");
    const QString meetingNumber = meetingId.isEmpty() ? roomId : meetingId;
    reply.success(true);
    QPointer<QObject> alive(host);
    DispatchQueue::main().async([=] {
        if (!alive)
            return;
        ViewController* from = presenter();
        if (isVoiceRoomAudio)
            joinVoiceRoomAudio(from, roomId, isHost);
        else if (isObserver)
            MeetingHelper::joinMeetingAsObserver(from, roomId);
        else
            MeetingHelper::joinMeeting(from, roomId, isHost, enableCamera, enableMic, meetingName, meetingNumber);
    });
}

void prepareConferenceMedia()
{
    DispatchQueue::main().async([] {
        if (ConferenceBridge* bridge = conferenceBridge())
            bridge->prepareMedia();
    });
}

void getFriends(veneer::MethodReply reply)
{
    // Clones taken here on the main queue, where the roster and its records
    // change; the list is built from them elsewhere.
    DispatchQueue::global().async([reply, roster = CompanionRecords::rosterSnapshot()] {
        QVariantList friends;
        if (!roster.isEmpty()) {
            for (const FriendCellDTO::Section& section : FriendCellDTO::fromUserInfos(roster)) {
                for (const FriendCellDTO& row : section.rows) {
                    if (!row.user)
                        continue;
                    const UserEntity& f = *row.user;
                    friends.append(QVariantMap {
                        { QStringLiteral("uid"), f.user_uid() },
                        { QStringLiteral("nickname"), f.nickname() },
                        { QStringLiteral("remarkName"), f.friendRemark() },
                        { QStringLiteral("avatarUrl"), AvatarHelper::getUserAvatarDownloadURL(f.user_uid()) },
                        { QStringLiteral("firstLetter"), section.letter },
                        { QStringLiteral("sex"), f.user_sex() },
                        { QStringLiteral("whatsUp"), f.whatsUp() },
                        { QStringLiteral("userDesc"), f.userDesc() },
                        { QStringLiteral("isOnline"), f.isOnline() },
                    });
                }
            }
        }
        DispatchQueue::main().async(
            [reply, friends] { reply.success(QVariantMap { { QStringLiteral("friends"), friends } }); });
    });
}

void deleteMeeting(const QVariantMap& args, veneer::MethodReply& reply, const QString& logTag)
{
    const QString meetingId = textArg(args, "meetingId");
    if (meetingId.isEmpty()) {
        // text-check: allow (channel error text the module receives)
        reply.error(QStringLiteral("INVALID_ID"), QStringLiteral("会议ID不能为空"));
        return;
    }
    // Only the meeting's host deletes it: a host id that is not the signed-in
    // user's is refused here, before the server is asked.
    const QString claimedHost = textArg(args, "hostId");
    const std::shared_ptr<UserEntity> user = MeetingHelper::getLocalUser();
    if (!claimedHost.isEmpty() && (!user || user->user_uid() != claimedHost)) {
        Log::info(logTag + QStringLiteral("删除会议被拒绝: 当前用户不是主持人"));
        reply.success(false);
        return;
    }
    const QVariant host = args.value(QStringLiteral("hostId"));
    const std::optional<QString> hostId
        = host.isValid() && !host.isNull() ? std::optional<QString>(host.toString()) : std::nullopt;
    MeetingAPIManager::sharedInstance().deleteMeetingWithId(
        meetingId, hostId, [reply, logTag](bool success, const MeetingAPIManager::Error& error) {
            if (!success && error)
                Log::warn(logTag + QStringLiteral("删除会议失败: ") + error->localizedDescription);
            reply.success(success);
        });
}

MeetingMiniWindowView* showMiniWindow(
    const VoiceRoomMiniCard& card, std::function<void()> onTap, std::function<void(const QPoint&)> onPan)
{
    ApplicationWindow* window = applicationWindow();
    if (!window)
        return nullptr;
    QWidget* content = window->contentView();
    auto* mini = new MeetingMiniWindowView(card, MeetingMiniWindowView::cardWidth(content->width()), content);
    // The phone-sized window has no safe-area insets.
    mini->move(VoiceRoomMiniCard::kLeft, VoiceRoomMiniCard::kTopBelowInset);
    mini->onTap = std::move(onTap);
    mini->onPan = std::move(onPan);
    mini->show();
    mini->raise();
    return mini;
}

void panMiniWindow(MeetingMiniWindowView* card, const QPoint& translation)
{
    QWidget* area = card ? card->parentWidget() : nullptr;
    if (!card || !area)
        return;
    card->setGeometry(
        VoiceRoomMiniCard::dragged(card->geometry(), translation.x(), translation.y(), area->size(), 0, 0));
}

void hideMiniWindow(MeetingMiniWindowView* card)
{
    if (!card)
        return;
    card->hide();
    card->deleteLater();
}

} // namespace MeetingChannelActions
