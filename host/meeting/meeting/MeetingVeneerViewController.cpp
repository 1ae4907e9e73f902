#include "meeting/meeting/MeetingVeneerViewController.h"

#include "app/LanguageManager.h"
#include "app/MainTabsViewController.h"
#include "im/base/UserEntity.h"
#include "im/files/AvatarHelper.h"
#include "meeting/channel/MeetingChannelActions.h"
#include "meeting/channel/VoiceRoomConference.h"
#include "meeting/conference/ConferaMeetManager.h"
#include "meeting/conference/MeetingHelper.h"
#include "meeting/conference/VoiceRoomMiniCard.h"
#include "meeting/conference/VoiceRoomVeneerViewController.h"
#include "meeting/live/LiveHlsWatcher.h"
#include "meeting/live/LivePlaybackAudio.h"
#include "meeting/live/LiveStreamHandoff.h"
#include "meeting/live/VideoPlayerViewController.h"
#include "meeting/meeting/MeetingMiniWindowView.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "screens/ViewControllerFactory.h"
#include "ui/ApplicationWindow.h"
#include "ui/HostPalette.h"
#include "ui/IdleTimer.h"
#include "ui/NavigationController.h"

#include <exception>

namespace {
const QString kTag = QStringLiteral("【会议Veneer】");
} // namespace

MeetingVeneerViewController* MeetingVeneerViewController::createDefault()
{
    return new MeetingVeneerViewController;
}

MeetingVeneerViewController::MeetingVeneerViewController(QObject* parent)
    : BaseVeneerViewController(kEntryType, parent)
{
    live_ = new LiveStreamHandoff(LiveStreamHandoff::Variant::Meeting, this);
    MeetingChannelActions::followMeetingMicrophone(live_);
    QPointer<MeetingVeneerViewController> self(this);
    playbackAudio_ = new LivePlaybackAudio(
        kTag,
        [self](const QString& type, const QVariantMap& extra) {
            if (!self)
                return;
            QVariantMap event = extra;
            event.insert(QStringLiteral("type"), type);
            self->sendVoiceRoomEvent(event);
        },
        this);
    hlsWatcher_ = new LiveHlsWatcher(this, QStringLiteral("【HLS-会议】"), LiveHlsWatcher::Texts::Meeting, this);
}

MeetingVeneerViewController::~MeetingVeneerViewController()
{
    hideVoiceRoomMiniWindow();
    playbackAudio_->unregisterLivePlaybackAudioSessionNotifications();
    if (voiceRoomManager_) {
        voiceRoomManager_->setDelegate(nullptr);
        voiceRoomManager_->cleanup();
    }
}

void MeetingVeneerViewController::install()
{
    ViewControllerFactory::setMaker(QStringLiteral("MeetingVeneerViewController"),
        [](const ScreenArguments&) -> ViewController* { return createDefault(); });
}

void MeetingVeneerViewController::viewDidLoad()
{
    BaseVeneerViewController::viewDidLoad();
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, hostpalette::black);
    view()->setPalette(palette);
    view()->setAutoFillBackground(true);
    setTitle(LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_video_title")));
    if (veneer::BinaryMessenger* m = messenger())
        live_->setupLiveEventChannel(m);
    playbackAudio_->registerLivePlaybackAudioSessionNotifications();
}

bool MeetingVeneerViewController::handleCustomMethodCall(const veneer::MethodCall& call, veneer::MethodReply& reply)
{
    const QString& m = call.method;
    const QVariantMap args = call.arguments.toMap();
    QPointer<MeetingVeneerViewController> self(this);
    auto later = [self](std::function<void(MeetingVeneerViewController*)> work) {
        DispatchQueue::main().async([self, work] {
            if (self)
                work(self);
        });
    };

    if (m == QLatin1String("getUserInfo")) {
        reply.success(handleGetUserInfo());
        MeetingChannelActions::prepareConferenceMedia();
    } else if (m == QLatin1String("launchMeeting")) {
        handleLaunchMeeting(args, reply);
    } else if (m == QLatin1String("getFriends")) {
        MeetingChannelActions::getFriends(reply);
    } else if (m == QLatin1String("deleteMeeting")) {
        handleDeleteMeeting(args, reply);
    } else if (m == QLatin1String("close")) {
        handleClose(reply);
    } else if (live_->handleMethodCall(call, reply)) {
        // startLiveStream, stopLiveStream, flipCamera, muteLive, unmuteLive
    } else if (m == QLatin1String("watchLiveStream")) {
        const QString url = MeetingChannelActions::textArg(args, "hlsUrl");
        const QString title = MeetingChannelActions::textArg(
            args, "title", LanguageManager::sharedManager().localizedString(QStringLiteral("live_default_title")));
        reply.success();
        later(
            [url, title](MeetingVeneerViewController* host) { host->hlsWatcher_->watchLiveStreamNative(url, title); });
    } else if (m == QLatin1String("prepareLivePlaybackAudio")) {
        playbackAudio_->prepareLivePlaybackAudioSession();
        reply.success(true);
    } else if (m == QLatin1String("setAudioMuted")) {
        const bool muted = args.value(QStringLiteral("muted")).toBool();
        if (ConferaMeetManager::answerAudioMuted(voiceRoomManager_, muted, reply))
            voiceRoomConferaMuted_ = muted;
    } else if (m == QLatin1String("getVoiceRoomMuteState")) {
        reply.success(QVariantMap { { QStringLiteral("muted"), voiceRoomConferaMuted_ } });
    } else if (m == QLatin1String("openVoiceRoom")) {
        reply.success();
        later([args](MeetingVeneerViewController* host) { VoiceRoomVeneerViewController::openWithData(args, host); });
    } else if (m == QLatin1String("isVoiceRoomActive")) {
        reply.success(VoiceRoomVeneerViewController::isActive());
    } else if (m == QLatin1String("showVoiceRoomMiniWindow")) {
        const VoiceRoomMiniCard card = VoiceRoomMiniCard::fromArguments(args);
        reply.success();
        later([card](MeetingVeneerViewController* host) {
            host->showVoiceRoomMiniWindowWithTitle(card.title, card.isListener, card.nativeAudioActive, card.isLive);
        });
    } else if (m == QLatin1String("hideVoiceRoomMiniWindow")) {
        reply.success();
        later([](MeetingVeneerViewController* host) { host->hideVoiceRoomMiniWindow(); });
    } else if (m == QLatin1String("syncVoiceRoomSubPageState")) {
        updateSubPageStateOnly(args.value(QStringLiteral("active")).toBool());
        reply.success();
    } else if (m == QLatin1String("getCurrentSubPageState")) {
        reply.success(QVariantMap { { QStringLiteral("isInSubPage"), isInSubPage() } });
    } else if (m == QLatin1String("refreshBottomNavigationForCurrentState")) {
        reply.success();
        later([](MeetingVeneerViewController* host) { host->refreshBottomNavFromMeetingContext(); });
    } else if (m == QLatin1String("setKeepScreenOn")) {
        reply.success();
        later([](MeetingVeneerViewController*) { IdleTimer::setDisabled(true); });
    } else if (m == QLatin1String("clearKeepScreenOn")) {
        reply.success();
        later([](MeetingVeneerViewController*) { IdleTimer::setDisabled(false); });
    } else {
        return false;
    }
    return true;
}

QVariantMap MeetingVeneerViewController::handleGetUserInfo() const
{
    QVariantMap info;
    try {
        const std::shared_ptr<UserEntity> user = MeetingHelper::getLocalUser();
        if (!user)
            return info;
        const QString uid = user->user_uid();
        if (!uid.isEmpty())
            info.insert(QStringLiteral("uid"), uid);
        // The channel's own fallback, the same in every language.
        // text-check: allow (the channel's fixed fallback name, not a catalogue text)
        const QString fallback = QStringLiteral("用户") + uid;
        info.insert(QStringLiteral("nickname"), user->nickname().isEmpty() ? fallback : user->nickname());
        if (!uid.isEmpty())
            info.insert(QStringLiteral("avatar"), AvatarHelper::getUserAvatarDownloadURL(uid));
        if (!user->user_mail().isEmpty())
            info.insert(QStringLiteral("email"), user->user_mail());
    } catch (const std::exception& e) {
        Log::warn(kTag + QStringLiteral("获取用户信息失败: ") + QString::fromUtf8(e.what()));
    }
    return info;
}

ViewController* MeetingVeneerViewController::presentingScreen()
{
    if (NavigationController* nav = navigationController())
        return nav;
    return this;
}

void MeetingVeneerViewController::handleLaunchMeeting(const QVariantMap& args, veneer::MethodReply& reply)
{
    using Self = MeetingVeneerViewController;
    MeetingChannelActions::launchMeeting(args, reply, this,
        MeetingChannelActions::whileAlive(this, &Self::presentingScreen),
        MeetingChannelActions::whileAlive(this, &Self::joinVoiceRoomAudio));
}

void MeetingVeneerViewController::handleDeleteMeeting(const QVariantMap& args, veneer::MethodReply& reply)
{
    MeetingChannelActions::deleteMeeting(args, reply, kTag);
}

void MeetingVeneerViewController::handleClose(veneer::MethodReply& reply)
{
    reply.success(true);
    QPointer<MeetingVeneerViewController> self(this);
    DispatchQueue::main().async([self] {
        if (!self)
            return;
        if (NavigationController* nav = self->navigationController())
            nav->popViewController(true);
        else
            self->dismissViewController(true);
    });
}

void MeetingVeneerViewController::sendVoiceRoomEvent(const QVariantMap& event)
{
    if (veneer::MethodChannel* channel = methodChannel())
        channel->invokeMethod(QStringLiteral("onVoiceRoomEvent"), event);
}

void MeetingVeneerViewController::joinVoiceRoomAudio(ViewController* presenter, const QString& roomId, bool isHost)
{
    voiceRoomConferaMuted_ = false;
    // Shown full screen like a meeting, not off screen.
    VoiceRoomConference::join(voiceRoomManager_, this, this, false, presenter, roomId, isHost);
}

void MeetingVeneerViewController::releaseVoiceRoomManager()
{
    VoiceRoomConference::release(voiceRoomManager_);
}

void MeetingVeneerViewController::onAudioMutedChanged(bool muted)
{
    voiceRoomConferaMuted_ = muted;
    QPointer<MeetingVeneerViewController> self(this);
    DispatchQueue::main().async([self, muted] {
        if (self)
            self->sendVoiceRoomEvent(
                { { QStringLiteral("type"), QStringLiteral("muteChanged") }, { QStringLiteral("muted"), muted } });
    });
}

void MeetingVeneerViewController::onConferenceTerminated(const QString&)
{
    const bool muted = voiceRoomConferaMuted_;
    QPointer<MeetingVeneerViewController> self(this);
    DispatchQueue::main().async([self, muted] {
        if (self)
            self->sendVoiceRoomEvent({ { QStringLiteral("type"), QStringLiteral("conferenceTerminated") },
                { QStringLiteral("muted"), muted } });
    });
    VoiceRoomConference::releaseLater(this, voiceRoomManager_, kVoiceRoomReleaseDelayMs);
}

void MeetingVeneerViewController::showVoiceRoomMiniWindowWithTitle(
    const QString& title, bool isListener, bool nativeAudioActive, bool isLive)
{
    hideVoiceRoomMiniWindow();
    using Self = MeetingVeneerViewController;
    voiceRoomMiniWindowView_ = MeetingChannelActions::showMiniWindow(
        VoiceRoomMiniCard { title, isListener, nativeAudioActive, isLive, QString() },
        MeetingChannelActions::whileAlive(this, &Self::voiceRoomMiniWindowTapped),
        MeetingChannelActions::whileAlive(this, &Self::voiceRoomMiniWindowPanned));
}

void MeetingVeneerViewController::hideVoiceRoomMiniWindow()
{
    MeetingChannelActions::hideMiniWindow(voiceRoomMiniWindowView_);
    voiceRoomMiniWindowView_ = nullptr;
}

void MeetingVeneerViewController::voiceRoomMiniWindowTapped()
{
    hideVoiceRoomMiniWindow();
    if (veneer::MethodChannel* channel = methodChannel())
        channel->invokeMethod(QStringLiteral("miniWindowTapped"));
}

void MeetingVeneerViewController::voiceRoomMiniWindowPanned(const QPoint& translation)
{
    MeetingChannelActions::panMiniWindow(voiceRoomMiniWindowView_, translation);
}

void MeetingVeneerViewController::refreshBottomNavFromMeetingContext()
{
    ApplicationWindow* window = MeetingChannelActions::applicationWindow();
    if (!window)
        return;
    if (auto* tabs = qobject_cast<MainTabsViewController*>(window->rootViewController()))
        tabs->refreshTabBarVisibilityForCurrentState();
}
