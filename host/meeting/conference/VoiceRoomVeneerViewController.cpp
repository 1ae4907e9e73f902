#include "meeting/conference/VoiceRoomVeneerViewController.h"

#include "app/AppDelegate.h"
#include "app/LanguageManager.h"
#include "im/base/UserEntity.h"
#include "media/AudioSession.h"
#include "meeting/channel/VoiceRoomConference.h"
#include "meeting/conference/ConferaMeetManager.h"
#include "meeting/conference/MeetingHelper.h"
#include "meeting/conference/VoiceRoomMiniWindow.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "ui/ApplicationWindow.h"
#include "ui/HostPalette.h"
#include "ui/IdleTimer.h"
#include "ui/WindowLevel.h"

#include <QWidget>

namespace {

const QString kTag = QStringLiteral("【VoiceRoom-iOS】");

void log(const QString& line)
{
    Log::info(kTag + line);
}

void warn(const QString& line)
{
    Log::warn(kTag + line);
}

struct ClassState {
    QPointer<VoiceRoomVeneerViewController> current;
    QPointer<ApplicationWindow> window;
    QPointer<VoiceRoomMiniWindow> mini;
    std::optional<qint64> lastMinimizeMs;
};

ClassState& cls()
{
    static ClassState s;
    return s;
}

QString keysOf(const QVariantMap& map)
{
    return QStringList(map.keys()).join(QLatin1Char(','));
}

// The room's meeting record arrives with whatever the list reply carried; a
// meeting password is never kept here nor handed back to the page.
QVariantMap withoutMeetingPassword(QVariantMap data)
{
    const auto it = data.find(QStringLiteral("meeting"));
    if (it != data.end() && it->typeId() == QMetaType::QVariantMap) {
        QVariantMap meeting = it->toMap();
        if (meeting.remove(QStringLiteral("password")))
            *it = meeting;
    }
    return data;
}

QString text(const QVariantMap& map, const char* key)
{
    return map.value(QLatin1String(key)).toString();
}

QString orEmpty(const QString& s)
{
    return s.isNull() ? QString(QLatin1String("")) : s;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

} // namespace

VoiceRoomVeneerViewController::VoiceRoomVeneerViewController(QObject* parent)
    : BaseVeneerViewController(kEntryType, parent)
{
}

VoiceRoomVeneerViewController::~VoiceRoomVeneerViewController()
{
    if (interruptionToken_)
        NotificationCenter::defaultCenter().removeObserver(interruptionToken_);
    cleanupVoiceRoomSession();
    if (cls().current == this)
        cls().current = nullptr;
    log(QStringLiteral("voice room screen released"));
}

// Class operations

VoiceRoomVeneerViewController* VoiceRoomVeneerViewController::currentInstance()
{
    return cls().current;
}

bool VoiceRoomVeneerViewController::isActive()
{
    const bool active = cls().current != nullptr;
    log(QStringLiteral("isActive %1, window level %2")
            .arg(yesNo(active))
            .arg(cls().window ? QString::number(WindowLevel::of(cls().window)) : QStringLiteral("none")));
    return active;
}

ApplicationWindow* VoiceRoomVeneerViewController::voiceRoomWindow()
{
    return cls().window;
}

VoiceRoomMiniWindow* VoiceRoomVeneerViewController::miniWindow()
{
    return cls().mini;
}

ApplicationWindow* VoiceRoomVeneerViewController::mainWindow()
{
    if (AppDelegate* app = AppDelegate::sharedInstance(); app && app->window())
        return app->window();
    for (ApplicationWindow* w : WindowLevel::applicationWindows())
        if (w != cls().window && w->isVisible() && WindowLevel::of(w) == WindowLevel::kNormal)
            return w;
    return nullptr;
}

void VoiceRoomVeneerViewController::openWithData(const QVariantMap& data, ViewController*)
{
    log(QStringLiteral("open with keys ") + keysOf(data));
    ClassState& s = cls();
    if (s.current) {
        if (s.window && WindowLevel::of(s.window) < WindowLevel::kNormal) {
            restoreFromMiniWindow();
        } else if (s.window) {
            WindowLevel::set(s.window, WindowLevel::kNormal + 1);
            s.window->makeKeyAndVisible();
        }
        return;
    }
    auto* screen = new VoiceRoomVeneerViewController;
    screen->initialData = withoutMeetingPassword(data);
    s.current = screen;

    // One window for the room, on top of the main window.
    auto* window = new ApplicationWindow;
    if (ApplicationWindow* main = mainWindow())
        window->move(main->pos());
    else
        warn(QStringLiteral("no main window: the voice room takes the screen's bounds"));
    window->setRootViewController(screen);
    WindowLevel::set(window, WindowLevel::kNormal + 1);
    window->makeKeyAndVisible();
    if (s.window && s.window != window)
        s.window->deleteLater();
    s.window = window;
    log(QStringLiteral("voice room window key %1 level %2")
            .arg(yesNo(window->isKeyWindow()))
            .arg(WindowLevel::of(window)));
}

void VoiceRoomVeneerViewController::closeIfActive()
{
    ClassState& s = cls();
    if (!s.current)
        return;
    hideMiniWindow();
    s.current->cleanupVoiceRoomSession();
    if (ApplicationWindow* window = s.window) {
        window->hide();
        WindowLevel::set(window, WindowLevel::kNormal);
        // The window releases the screen and with it the screen's engine.
        window->setRootViewController(nullptr);
        window->deleteLater();
    }
    s.window = nullptr;
    s.current = nullptr;
    DispatchQueue::main().async([] { IdleTimer::setDisabled(false); });
    if (ApplicationWindow* main = mainWindow())
        main->makeKeyAndVisible();
    log(QStringLiteral("voice room closed"));
}

void VoiceRoomVeneerViewController::restoreFromMiniWindow()
{
    hideMiniWindow();
    ApplicationWindow* window = cls().window;
    if (!window) {
        warn(QStringLiteral("restore: no voice-room window"));
        return;
    }
    WindowLevel::set(window, WindowLevel::kNormal + 1);
    window->makeKeyAndVisible();
    log(QStringLiteral("restored, key %1").arg(yesNo(window->isKeyWindow())));
}

void VoiceRoomVeneerViewController::showMiniWindowWithTitle(
    const QString& title, bool isListener, bool nativeAudioActive, bool isLive, const QString& hostAvatarUrl)
{
    hideMiniWindow();
    ApplicationWindow* main = mainWindow();
    if (!main)
        return;
    VoiceRoomMiniCard card;
    card.title = title;
    card.isListener = isListener;
    card.nativeAudioActive = nativeAudioActive;
    card.isLive = isLive;
    card.hostAvatar = hostAvatarUrl;
    QWidget* host = main->contentView();
    const int width = VoiceRoomMiniCard::width(host->width());
    auto* mini = new VoiceRoomMiniWindow(card, width, host);
    // No safe-area inset on this screen.
    mini->move(VoiceRoomMiniCard::kLeft, VoiceRoomMiniCard::kTopBelowInset);
    mini->onTap = [] { miniWindowTapped(); };
    mini->onPan = [](const QPoint& delta) { miniWindowPanned(delta); };
    mini->show();
    mini->raise();
    cls().mini = mini;
}

void VoiceRoomVeneerViewController::hideMiniWindow()
{
    if (VoiceRoomMiniWindow* mini = cls().mini) {
        mini->hide();
        mini->setParent(nullptr);
        mini->deleteLater();
    }
    cls().mini = nullptr;
    cls().lastMinimizeMs.reset();
}

void VoiceRoomVeneerViewController::miniWindowTapped()
{
    restoreFromMiniWindow();
}

void VoiceRoomVeneerViewController::miniWindowPanned(const QPoint& translation)
{
    VoiceRoomMiniWindow* mini = cls().mini;
    QWidget* host = mini ? mini->parentWidget() : nullptr;
    if (!mini || !host)
        return;
    mini->setGeometry(
        VoiceRoomMiniCard::dragged(mini->geometry(), translation.x(), translation.y(), host->size(), 0, 0));
}

// Screen

void VoiceRoomVeneerViewController::viewDidLoad()
{
    BaseVeneerViewController::viewDidLoad();
    view()->setObjectName(QStringLiteral("voiceRoom"));
    view()->setAttribute(Qt::WA_StyledBackground);
    view()->setStyleSheet(hostpalette::sheet(QStringLiteral("#voiceRoom { background: @coolGrey8; }")));
    registerAudioSessionNotifications();
}

void VoiceRoomVeneerViewController::cleanupVoiceRoomSession()
{
    VoiceRoomConference::release(voiceRoomManager_);
}

void VoiceRoomVeneerViewController::sendEvent(const QVariantMap& event)
{
    if (veneer::MethodChannel* channel = methodChannel())
        channel->invokeMethod(QStringLiteral("onVoiceRoomEvent"), event);
}

void VoiceRoomVeneerViewController::sendEventOnMain(const QVariantMap& event)
{
    QPointer<VoiceRoomVeneerViewController> self(this);
    DispatchQueue::main().async([self, event] {
        if (self)
            self->sendEvent(event);
    });
}

bool VoiceRoomVeneerViewController::handleCustomMethodCall(const veneer::MethodCall& call, veneer::MethodReply& reply)
{
    const QString& m = call.method;
    const QVariantMap args = call.arguments.toMap();
    QPointer<VoiceRoomVeneerViewController> self(this);
    if (m == QLatin1String("getInitialData")) {
        const QVariantMap data = initialData.value_or(QVariantMap());
        log(QStringLiteral("getInitialData keys %1 meeting %2")
                .arg(keysOf(data), yesNo(data.contains(QStringLiteral("meeting")))));
        reply.success(data);
    } else if (m == QLatin1String("getUserInfo")) {
        reply.success(handleGetUserInfo());
    } else if (m == QLatin1String("launchMeeting")) {
        handleLaunchMeeting(args, reply);
    } else if (m == QLatin1String("setAudioMuted")) {
        const bool muted = args.value(QStringLiteral("muted")).toBool();
        if (ConferaMeetManager::answerAudioMuted(voiceRoomManager_, muted, reply))
            voiceRoomConferaMuted_ = muted;
    } else if (m == QLatin1String("getVoiceRoomMuteState")) {
        reply.success(QVariantMap { { QStringLiteral("muted"), voiceRoomConferaMuted_ } });
    } else if (m == QLatin1String("getVoiceRoomParticipants")) {
        handleGetParticipants(reply);
    } else if (m == QLatin1String("muteVoiceRoomParticipant")) {
        handleMuteParticipant(args, reply);
    } else if (m == QLatin1String("kickVoiceRoomParticipant")) {
        handleKickParticipant(args, reply);
    } else if (m == QLatin1String("endConferenceForAll")) {
        if (voiceRoomManager_ && localUserHostsRoom())
            voiceRoomManager_->endConferenceForAll();
        else if (voiceRoomManager_)
            log(QStringLiteral("endConferenceForAll ignored: not the room's host"));
        reply.success();
    } else if (m == QLatin1String("hangUpVoiceRoom")) {
        if (voiceRoomManager_) {
            voiceRoomManager_->endMeeting();
            releaseManagerLater(true);
        }
        reply.success();
    } else if (m == QLatin1String("showVoiceRoomConferaUI")) {
        if (voiceRoomManager_)
            voiceRoomManager_->showConferaUI();
        reply.success();
    } else if (m == QLatin1String("minimize")) {
        reply.success();
        DispatchQueue::main().async([self, args] {
            if (self)
                self->handleMinimize(args);
        });
    } else if (m == QLatin1String("closeVoiceRoom")) {
        reply.success();
        DispatchQueue::main().async([] { closeIfActive(); });
    } else if (m == QLatin1String("setKeepScreenOn")) {
        reply.success();
        DispatchQueue::main().async([] { IdleTimer::setDisabled(true); });
    } else if (m == QLatin1String("clearKeepScreenOn")) {
        reply.success();
        DispatchQueue::main().async([] { IdleTimer::setDisabled(false); });
    } else if (m == QLatin1String("prepareLivePlaybackAudio")) {
        reply.success(true);
        DispatchQueue::main().async([self] {
            if (self)
                self->prepareLivePlaybackAudioSession();
        });
    } else if (m == QLatin1String("getFriends")) {
        reply.success(QVariantMap { { QStringLiteral("friends"), QVariantList() } });
    } else {
        return false;
    }
    return true;
}

QVariantMap VoiceRoomVeneerViewController::handleGetUserInfo() const
{
    const std::shared_ptr<UserEntity> user = MeetingHelper::getLocalUser();
    if (!user)
        return {};
    QVariantMap info;
    const QString uid = user->user_uid();
    if (!uid.isEmpty())
        info.insert(QStringLiteral("uid"), uid);
    // The room's own fallback, the same in every language.
    // text-check: allow (the channel's fixed fallback name, not a catalogue text)
    const QString fallback = QStringLiteral("用户") + uid;
    info.insert(QStringLiteral("nickname"), user->nickname().isEmpty() ? fallback : user->nickname());
    if (!uid.isEmpty()) {
        QString origin = Config::instance().string(QStringLiteral("meeting.imOrigin"));
        while (origin.endsWith(QLatin1Char('/')))
            origin.chop(1);
        info.insert(QStringLiteral("avatar"),
            origin + QStringLiteral("/sparrowtalk-pro/UserAvatarDownloader?action=ad&user_uid=") + uid
                + QStringLiteral("&enforceDawnload=1"));
    }
    return info;
}

void VoiceRoomVeneerViewController::handleLaunchMeeting(const QVariantMap& args, veneer::MethodReply& reply)
{
    const QString roomId = text(args, "roomId");
    if (roomId.isEmpty()) {
        // text-check: allow (channel error text the module receives)
        reply.error(QStringLiteral("INVALID_ROOM"), QStringLiteral("房间ID不能为空"));
        return;
    }
    const bool voiceRoomAudio = args.value(QStringLiteral("isVoiceRoomAudio")).toBool();
    const bool isHost = args.value(QStringLiteral("isHost")).toBool();
    reply.success(true);
    QPointer<VoiceRoomVeneerViewController> self(this);
    DispatchQueue::main().async([self, roomId, voiceRoomAudio, isHost] {
        if (!self)
            return;
        if (voiceRoomAudio)
            self->joinVoiceRoomAudio(roomId, isHost);
        else
            MeetingHelper::joinMeeting(self, roomId, isHost, false, true);
    });
}

void VoiceRoomVeneerViewController::joinVoiceRoomAudio(const QString& roomId, bool isHost)
{
    log(QStringLiteral("voice room audio room %1 host %2 manager %3")
            .arg(roomId, yesNo(isHost), yesNo(voiceRoomManager_ != nullptr)));
    voiceRoomConferaMuted_ = false;
    VoiceRoomConference::join(voiceRoomManager_, this, this, true, this, roomId, isHost);
}

void VoiceRoomVeneerViewController::handleGetParticipants(veneer::MethodReply& reply)
{
    if (!voiceRoomManager_) {
        reply.success(QVariantList());
        return;
    }
    veneer::MethodReply pending = reply;
    voiceRoomManager_->retrieveParticipantsInfo([pending](const QVariantList& list) { pending.success(list); });
}

bool VoiceRoomVeneerViewController::localUserHostsRoom() const
{
    const std::shared_ptr<UserEntity> user = MeetingHelper::getLocalUser();
    const QString uid = user ? user->user_uid() : QString();
    const QVariantMap meeting = initialData.value_or(QVariantMap()).value(QStringLiteral("meeting")).toMap();
    const QString hostId = meeting.value(QStringLiteral("host_id")).toString();
    return !uid.isEmpty() && uid == hostId;
}

void VoiceRoomVeneerViewController::handleMuteParticipant(const QVariantMap& args, veneer::MethodReply& reply)
{
    const QString id = text(args, "participantId");
    if (voiceRoomManager_ && !id.isEmpty()) {
        if (localUserHostsRoom())
            voiceRoomManager_->muteParticipant(id);
        else
            log(QStringLiteral("mute ignored: not the room's host"));
    }
    reply.success();
}

void VoiceRoomVeneerViewController::handleKickParticipant(const QVariantMap& args, veneer::MethodReply& reply)
{
    const QString id = text(args, "participantId");
    if (voiceRoomManager_ && !id.isEmpty()) {
        if (localUserHostsRoom())
            voiceRoomManager_->kickParticipant(id);
        else
            log(QStringLiteral("kick ignored: not the room's host"));
    }
    reply.success();
}

void VoiceRoomVeneerViewController::releaseManagerLater(bool thenPrepareAudio)
{
    QPointer<VoiceRoomVeneerViewController> self(this);
    VoiceRoomConference::releaseLater(this, voiceRoomManager_, kReleaseDelayMs, [self, thenPrepareAudio] {
        if (thenPrepareAudio)
            DispatchQueue::main().async([self] {
                if (self)
                    self->prepareLivePlaybackAudioSession();
            });
    });
}

// Conference events

void VoiceRoomVeneerViewController::onConferenceJoined(const QString&)
{
    QPointer<VoiceRoomVeneerViewController> self(this);
    DispatchQueue::main().async([self] {
        if (!self)
            return;
        if (self->voiceRoomManager_)
            self->voiceRoomManager_->dismissForVoiceRoomMode();
        self->sendEvent({ { QStringLiteral("type"), QStringLiteral("conferenceJoined") } });
    });
}

void VoiceRoomVeneerViewController::onConferenceTerminated(const QString&)
{
    sendEventOnMain({ { QStringLiteral("type"), QStringLiteral("conferenceTerminated") },
        { QStringLiteral("muted"), voiceRoomConferaMuted_ } });
    releaseManagerLater(false);
}

void VoiceRoomVeneerViewController::onParticipantJoinedWithInfo(const QString& participantId, const QString& jwtId,
    const QString& email, const QString& displayName, bool audioMuted)
{
    const QVariantMap event { { QStringLiteral("type"), QStringLiteral("participantJoined") },
        { QStringLiteral("participantId"), orEmpty(participantId) }, { QStringLiteral("jwtId"), orEmpty(jwtId) },
        { QStringLiteral("email"), orEmpty(email) }, { QStringLiteral("displayName"), orEmpty(displayName) },
        { QStringLiteral("name"), orEmpty(displayName) }, { QStringLiteral("audioMuted"), audioMuted } };
    sendEventOnMain(event);
}

void VoiceRoomVeneerViewController::onParticipantLeft(const QString& participantId)
{
    const QVariantMap event { { QStringLiteral("type"), QStringLiteral("participantLeft") },
        { QStringLiteral("participantId"), orEmpty(participantId) } };
    sendEventOnMain(event);
}

void VoiceRoomVeneerViewController::onAudioMutedChanged(bool muted)
{
    voiceRoomConferaMuted_ = muted;
    sendEventOnMain({ { QStringLiteral("type"), QStringLiteral("muteChanged") }, { QStringLiteral("muted"), muted } });
}

void VoiceRoomVeneerViewController::onDominantSpeakerChanged(const QString& participantId)
{
    const QVariantMap event { { QStringLiteral("type"), QStringLiteral("dominantSpeakerChanged") },
        { QStringLiteral("userId"), orEmpty(participantId) } };
    sendEventOnMain(event);
}

void VoiceRoomVeneerViewController::onAudioLevelsChanged(const QString& levelsJson)
{
    const QVariantMap event { { QStringLiteral("type"), QStringLiteral("audioLevelsChanged") },
        { QStringLiteral("levels"), orEmpty(levelsJson) } };
    sendEventOnMain(event);
}

// Mini window and audio session

void VoiceRoomVeneerViewController::handleMinimize(const QVariantMap& args)
{
    const VoiceRoomMiniCard card = VoiceRoomMiniCard::fromArguments(args);
    const qint64 now = Clock::current().nowMs();
    ClassState& s = cls();
    if (s.mini && s.lastMinimizeMs && now - *s.lastMinimizeMs < kMinimizeDebounceMs) {
        log(QStringLiteral("minimize debounced (%1 ms)").arg(now - *s.lastMinimizeMs));
        return;
    }
    if (s.window)
        WindowLevel::set(s.window, WindowLevel::kNormal - 1);
    ApplicationWindow* main = mainWindow();
    if (main)
        main->makeKeyAndVisible();
    showMiniWindowWithTitle(card.title, card.isListener, card.nativeAudioActive, card.isLive, card.hostAvatar);
    s.lastMinimizeMs = now;
    log(QStringLiteral("minimized, main window key %1").arg(yesNo(main && main->isKeyWindow())));
}

void VoiceRoomVeneerViewController::registerAudioSessionNotifications()
{
    if (interruptionToken_)
        return;
    QPointer<VoiceRoomVeneerViewController> self(this);
    interruptionToken_ = NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(media::AudioSession::kInterruptionNotification), nullptr,
        [self](const Notification& n) {
            if (self)
                self->handleAudioInterruption(n);
        },
        this);
}

void VoiceRoomVeneerViewController::handleAudioInterruption(const Notification& notification)
{
    const QVariantMap info = notification.userInfo;
    if (!info.contains(QStringLiteral("type")))
        return;
    const int type = info.value(QStringLiteral("type")).toInt();
    if (type == media::AudioSession::kInterruptionBegan) {
        log(QStringLiteral("audio interruption began"));
        if (!methodChannel()) {
            warn(QStringLiteral("interruption began: no channel"));
            return;
        }
        sendEvent({ { QStringLiteral("type"), QStringLiteral("livePlaybackInterrupted") },
            { QStringLiteral("source"), QStringLiteral("ios_interruption") } });
    } else if (type == media::AudioSession::kInterruptionEnded) {
        const bool shouldResume
            = (info.value(QStringLiteral("options")).toInt() & media::AudioSession::kShouldResume) != 0;
        QPointer<VoiceRoomVeneerViewController> self(this);
        DispatchQueue::main().after(kResumeDelayMs, [self] {
            if (self)
                self->prepareLivePlaybackAudioSession();
        });
        if (methodChannel())
            sendEvent({ { QStringLiteral("type"), QStringLiteral("livePlaybackInterruptionEnded") },
                { QStringLiteral("source"), QStringLiteral("ios_interruption") },
                { QStringLiteral("shouldResume"), shouldResume } });
    }
}

void VoiceRoomVeneerViewController::prepareLivePlaybackAudioSession()
{
    media::AudioSession& session = media::AudioSession::sharedInstance();
    auto state = [&session] {
        return QStringLiteral("mode %1 category %2 options %3")
            .arg(media::AudioSession::name(session.mode()), media::AudioSession::name(session.category()))
            .arg(session.categoryOptions());
    };
    log(QStringLiteral("prepare live playback: ") + state());
    if (voiceRoomManager_) {
        log(QStringLiteral("prepare live playback: the conference owns the audio session"));
        return;
    }
    if (session.category() == media::AudioSession::Category::Playback
        && session.mode() == media::AudioSession::Mode::Default) {
        log(QStringLiteral("prepare live playback: already playback"));
        return;
    }
    QString error;
    if (!session.setActive(false, &error))
        warn(QStringLiteral("deactivate failed: ") + error);
    if (!session.setMode(media::AudioSession::Mode::Default, &error))
        warn(QStringLiteral("default mode failed: ") + error);
    if (!session.setCategory(media::AudioSession::Category::Playback, media::AudioSession::MixWithOthers, &error))
        warn(QStringLiteral("playback category failed: ") + error);
    session.setMode(media::AudioSession::Mode::Default);
    if (!session.setActive(true, &error)) {
        warn(QStringLiteral("activate failed: ") + error);
        return;
    }
    log(QStringLiteral("live playback ready: ") + state());
}
