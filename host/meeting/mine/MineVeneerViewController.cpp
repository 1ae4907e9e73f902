#include "meeting/mine/MineVeneerViewController.h"

#include "app/LanguageManager.h"
#include "app/ScreenHostServices.h"
#include "app/VeneerContainerViewController.h"
#include "companions/MineChannelServer.h"
#include "im/base/UserEntity.h"
#include "im/files/AvatarHelper.h"
#include "meeting/channel/MeetingChannelActions.h"
#include "meeting/channel/VoiceRoomConference.h"
#include "meeting/conference/ConferaMeetManager.h"
#include "meeting/conference/MeetingHelper.h"
#include "meeting/conference/VoiceRoomMiniCard.h"
#include "meeting/conference/VoiceRoomVeneerViewController.h"
#include "meeting/mine/HelpDeskPage.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "ui/ApplicationWindow.h"
#include "ui/IdleTimer.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kTag = QString::fromUtf8(MineVeneerViewController::kLogTag);

// The module gets texts, empty ones where the conference gives none.
QString orEmpty(const QString& text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

} // namespace

MineVeneerViewController* MineVeneerViewController::createDefault()
{
    auto* host = new MineVeneerViewController;
    host->setupEmbeddedMeetingChannel();
    return host;
}

MineVeneerViewController::MineVeneerViewController(QObject* parent)
    : BaseVeneerViewController(kEntryType, parent)
{
}

MineVeneerViewController::~MineVeneerViewController()
{
    hideVoiceRoomMiniWindow();
    if (playbackAudio_)
        playbackAudio_->unregisterLivePlaybackAudioSessionNotifications();
    if (vrChannel_)
        vrChannel_->setMethodCallHandler({});
    if (vrManager_) {
        vrManager_->setDelegate(nullptr);
        vrManager_->cleanup();
    }
    // The live push ends and the camera and microphone are let go with the screen.
    live_.reset();
}

void MineVeneerViewController::setupEmbeddedMeetingChannel()
{
    veneer::BinaryMessenger* messenger = this->messenger();
    live_ = std::make_unique<LiveStreamHandoff>(LiveStreamHandoff::Variant::Mine);
    MeetingChannelActions::followMeetingMicrophone(live_.get());
    hls_ = std::make_unique<LiveHlsWatcher>(this, kTag, LiveHlsWatcher::Texts::Mine);
    QPointer<MineVeneerViewController> weak(this);
    playbackAudio_ = std::make_unique<LivePlaybackAudio>(kTag, [weak](const QString& type, const QVariantMap& extra) {
        if (weak)
            weak->notifyVeneerLivePlaybackEvent(type, extra);
    });
    if (!messenger)
        return;
    live_->setupLiveEventChannel(messenger);
    vrChannel_.emplace(messenger, QString::fromLatin1(kMeetingChannel));
    vrChannel_->setMethodCallHandler([weak](const veneer::MethodCall& call, veneer::MethodReply reply) {
        if (weak)
            weak->handleMeetingCall(call, reply);
        else
            reply.notImplemented();
    });
}

void MineVeneerViewController::viewDidLoad()
{
    BaseVeneerViewController::viewDidLoad();
    if (playbackAudio_)
        playbackAudio_->registerLivePlaybackAudioSessionNotifications();
}

bool MineVeneerViewController::handleCustomMethodCall(const veneer::MethodCall& call, veneer::MethodReply& reply)
{
    if (call.method == QLatin1String("getUserInfo"))
        reply.success(mineUserInfo());
    else if (call.method == QLatin1String("logout"))
        logout(kTag, reply);
    else if (call.method == QLatin1String("openHelpDeskSupportWeb")
        || call.method == QLatin1String("openZendeskSupportWeb")) // the customer service page's older name
        openHelpDesk(reply);
    else
        return MineChannelServer::handle(MineChannelServer::Host::mine, this, call, reply);
    return true;
}

QVariantMap MineVeneerViewController::mineUserInfo()
{
    QVariantMap info;
    const std::shared_ptr<UserEntity> user = MeetingHelper::getLocalUser();
    if (!user)
        return info;
    const auto put = [&info](const char* key, const QString& value) {
        if (!value.isEmpty())
            info.insert(QString::fromLatin1(key), value);
    };
    put("uid", user->user_uid());
    put("nickname", user->nickname());
    put("email", user->user_mail());
    if (!user->user_uid().isEmpty())
        put("avatarUrl", AvatarHelper::getUserAvatarDownloadURL(user->user_uid()));
    return info;
}

QString MineVeneerViewController::helpDeskHtml()
{
    const Config& config = Config::instance();
    const auto setting = [&config](const char* key, const QRegularExpression& form) {
        const QString value = config.string(QString::fromLatin1(key)).trimmed();
        return form.match(value).hasMatch() ? value.toHtmlEscaped() : QString();
    };
    static const QRegularExpression uuid(QStringLiteral("^[0-9A-Fa-f]{8}-([0-9A-Fa-f]{4}-){3}[0-9A-Fa-f]{12}$"));
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    static const QRegularExpression webUrl(QStringLiteral("^https?://[^\\s\"'<>?#]+$"));
    // The widget's script comes over https, or from the help-desk page's own
    // origin, which serves the page itself.
    const QUrl base(config.string(QStringLiteral("helpDesk.baseUrl")).trimmed());
    QString snippet = setting("helpDesk.snippetUrl", webUrl);
    const QUrl snippetUrl(snippet);
    const bool sameOrigin = snippetUrl.scheme() == base.scheme() && snippetUrl.host() == base.host()
        && snippetUrl.port(-1) == base.port(-1);
    if (snippetUrl.scheme() != QLatin1String("https") && !sameOrigin)
        snippet.clear();
    return QString::fromUtf8(kHelpDeskPageHtml)
        .replace(QStringLiteral("{{snippetUrl}}"), snippet)
        .replace(QStringLiteral("{{widgetKey}}"), setting("helpDesk.widgetKey", uuid))
        .replace(QStringLiteral("{{commandFunction}}"), setting("helpDesk.commandFunction", identifier));
}

void MineVeneerViewController::openHelpDesk(veneer::MethodReply reply)
{
    QPointer<MineVeneerViewController> weak(this);
    // The answer follows the page's showing; it is never an error.
    DispatchQueue::main().async([weak, reply] {
        if (!weak) {
            reply.success();
            return;
        }
        const QUrl baseUrl(Config::instance().string(QStringLiteral("helpDesk.baseUrl")));
        ViewController* page = ScreenHostServices::makeHtmlPage(helpDeskHtml(), baseUrl, QStringLiteral("HelpDesk"));
        if (!page) {
            Log::warn(kTag + QStringLiteral("没有网页界面，无法打开客服页面"));
        } else if (NavigationController* nav = weak->navigationController()) {
            nav->pushViewController(page, true);
        } else {
            auto* holder = new NavigationController(page);
            holder->setModalPresentationStyle(ViewController::PresentationStyle::FullScreen);
            weak->presentViewController(holder, true);
        }
        reply.success();
    });
}

ViewController* MineVeneerViewController::presenter()
{
    if (NavigationController* navigation = navigationController())
        return navigation;
    return this;
}

void MineVeneerViewController::handleMeetingCall(const veneer::MethodCall& call, veneer::MethodReply reply)
{
    const QString& m = call.method;
    const QVariantMap args = call.arguments.toMap();
    if (live_ && live_->handleMethodCall(call, reply))
        return;
    if (m == QLatin1String("getUserInfo")) {
        reply.success(userInfo());
        MeetingChannelActions::prepareConferenceMedia();
    } else if (m == QLatin1String("getFriends")) {
        MeetingChannelActions::getFriends(reply);
    } else if (m == QLatin1String("launchMeeting")) {
        launchMeeting(args, reply);
    } else if (m == QLatin1String("deleteMeeting")) {
        deleteMeeting(args, reply);
    } else if (m == QLatin1String("close")) {
        reply.success(true);
    } else if (m == QLatin1String("watchLiveStream")) {
        reply.success(true);
        watchLiveStreamNative(MeetingChannelActions::textArg(args, "hlsUrl"),
            MeetingChannelActions::textArg(
                args, "title", LanguageManager::sharedManager().localizedString(QStringLiteral("live_default_title"))));
    } else if (m == QLatin1String("prepareLivePlaybackAudio")) {
        reply.success(true);
        prepareLivePlaybackAudioSession();
    } else if (!handleVoiceRoomCall(call, reply) && !handleScreenCall(call, reply)) {
        reply.notImplemented();
    }
}

bool MineVeneerViewController::handleVoiceRoomCall(const veneer::MethodCall& call, veneer::MethodReply& reply)
{
    const QString& m = call.method;
    const QVariantMap args = call.arguments.toMap();
    if (m == QLatin1String("setAudioMuted")) {
        const bool muted = MeetingChannelActions::flagArg(args, "muted", false);
        if (ConferaMeetManager::answerAudioMuted(vrManager_, muted, reply))
            vrConferaMuted_ = muted;
    } else if (m == QLatin1String("getVoiceRoomMuteState")) {
        reply.success(QVariantMap { { QStringLiteral("muted"), bool(vrConferaMuted_) } });
    } else if (m == QLatin1String("getVoiceRoomParticipants")) {
        if (!vrManager_) {
            reply.success(QVariantList());
            return true;
        }
        vrManager_->retrieveParticipantsInfo(
            [reply](const QVariantList& participants) { reply.success(participants); });
    } else if (m == QLatin1String("muteVoiceRoomParticipant") || m == QLatin1String("kickVoiceRoomParticipant")) {
        const QString participant = MeetingChannelActions::textArg(args, "participantId");
        if (vrManager_ && hostsVoiceRoom(m)) {
            if (m == QLatin1String("muteVoiceRoomParticipant"))
                vrManager_->muteParticipant(participant);
            else
                vrManager_->kickParticipant(participant);
        }
        reply.success();
    } else if (m == QLatin1String("endConferenceForAll")) {
        if (vrManager_ && hostsVoiceRoom(m))
            vrManager_->endConferenceForAll();
        reply.success();
    } else if (m == QLatin1String("hangUpVoiceRoom")) {
        if (vrManager_)
            vrManager_->endMeeting();
        reply.success();
    } else if (m == QLatin1String("openVoiceRoom")) {
        reply.success();
        QPointer<MineVeneerViewController> self(this);
        DispatchQueue::main().async([self, args] {
            if (self)
                VoiceRoomVeneerViewController::openWithData(args, self);
        });
    } else if (m == QLatin1String("isVoiceRoomActive")) {
        reply.success(VoiceRoomVeneerViewController::isActive());
    } else {
        return false;
    }
    return true;
}

bool MineVeneerViewController::handleScreenCall(const veneer::MethodCall& call, veneer::MethodReply& reply)
{
    const QString& m = call.method;
    const QVariantMap args = call.arguments.toMap();
    QPointer<MineVeneerViewController> self(this);
    if (m == QLatin1String("enterFullscreen") || m == QLatin1String("exitFullscreen")) {
        // As the screen channel answers them.
        handleMethodCall(call, reply);
    } else if (m == QLatin1String("syncVoiceRoomSubPageState")) {
        updateSubPageStateOnly(MeetingChannelActions::flagArg(args, "active", false));
        reply.success();
    } else if (m == QLatin1String("getCurrentSubPageState")) {
        reply.success(QVariantMap { { QStringLiteral("isInSubPage"), isInSubPage() } });
    } else if (m == QLatin1String("refreshBottomNavigationForCurrentState")) {
        reply.success();
        DispatchQueue::main().async([self] {
            if (!self)
                return;
            if (auto* container = qobject_cast<VeneerContainerViewController*>(self->parentViewController()))
                container->refreshTabBarVisibilityForCurrentState();
        });
    } else if (m == QLatin1String("setKeepScreenOn") || m == QLatin1String("clearKeepScreenOn")) {
        const bool keepOn = m == QLatin1String("setKeepScreenOn");
        reply.success();
        DispatchQueue::main().async([keepOn] { IdleTimer::setDisabled(keepOn); });
    } else if (m == QLatin1String("showVoiceRoomMiniWindow")) {
        const VoiceRoomMiniCard card = VoiceRoomMiniCard::fromArguments(args);
        reply.success();
        DispatchQueue::main().async([self, card] {
            if (self)
                self->showVoiceRoomMiniWindowWithTitle(
                    card.title, card.isListener, card.nativeAudioActive, card.isLive);
        });
    } else if (m == QLatin1String("hideVoiceRoomMiniWindow")) {
        reply.success();
        DispatchQueue::main().async([self] {
            if (self)
                self->hideVoiceRoomMiniWindow();
        });
    } else if (m == QLatin1String("switchToTab")) {
        const int index = args.value(QStringLiteral("index")).toInt();
        reply.success();
        DispatchQueue::main().async([self, index] {
            if (self)
                self->switchToTab(index);
        });
    } else {
        return false;
    }
    return true;
}

void MineVeneerViewController::switchToTab(int index)
{
    TabBarController* tabs = tabBarController();
    if (!tabs) {
        if (ApplicationWindow* window = MeetingChannelActions::applicationWindow())
            tabs = qobject_cast<TabBarController*>(window->rootViewController());
    }
    if (tabs)
        tabs->setSelectedIndex(index);
}

void MineVeneerViewController::showVoiceRoomMiniWindowWithTitle(
    const QString& title, bool isListener, bool nativeAudioActive, bool isLive)
{
    hideVoiceRoomMiniWindow();
    using Self = MineVeneerViewController;
    voiceRoomMiniWindowView_ = MeetingChannelActions::showMiniWindow(
        VoiceRoomMiniCard { title, isListener, nativeAudioActive, isLive, QString() },
        MeetingChannelActions::whileAlive(this, &Self::voiceRoomMiniWindowTapped),
        MeetingChannelActions::whileAlive(this, &Self::voiceRoomMiniWindowPanned));
    if (voiceRoomMiniWindowView_)
        voiceRoomMiniWindowView_->setObjectName(QStringLiteral("mine.voiceRoomMiniWindow"));
}

void MineVeneerViewController::hideVoiceRoomMiniWindow()
{
    MeetingChannelActions::hideMiniWindow(voiceRoomMiniWindowView_);
    voiceRoomMiniWindowView_ = nullptr;
}

void MineVeneerViewController::voiceRoomMiniWindowTapped()
{
    hideVoiceRoomMiniWindow();
    switchToTab(kMineTabIndex);
    if (vrChannel_)
        vrChannel_->invokeMethod(QStringLiteral("miniWindowTapped"));
}

void MineVeneerViewController::voiceRoomMiniWindowPanned(const QPoint& translation)
{
    MeetingChannelActions::panMiniWindow(voiceRoomMiniWindowView_, translation);
}

QVariantMap MineVeneerViewController::userInfo() const
{
    QVariantMap info;
    const std::shared_ptr<UserEntity> user = MeetingHelper::getLocalUser();
    if (!user)
        return info;
    const QString uid = user->user_uid();
    if (!uid.isEmpty())
        info.insert(QStringLiteral("uid"), uid);
    info.insert(QStringLiteral("nickname"), MeetingHelper::getUserDisplayName(user));
    if (!uid.isEmpty())
        info.insert(QStringLiteral("avatar"), AvatarHelper::getUserAvatarDownloadURL(uid));
    return info;
}

void MineVeneerViewController::launchMeeting(const QVariantMap& args, veneer::MethodReply& reply)
{
    using Self = MineVeneerViewController;
    MeetingChannelActions::launchMeeting(args, reply, this, MeetingChannelActions::whileAlive(this, &Self::presenter),
        MeetingChannelActions::whileAlive(this, &Self::joinVoiceRoomAudio));
}

void MineVeneerViewController::deleteMeeting(const QVariantMap& args, veneer::MethodReply& reply)
{
    MeetingChannelActions::deleteMeeting(args, reply, kTag);
}

void MineVeneerViewController::releaseVoiceRoomManager()
{
    VoiceRoomConference::release(vrManager_);
}

void MineVeneerViewController::joinVoiceRoomAudio(ViewController* presenter, const QString& roomId, bool isHost)
{
    vrConferaMuted_ = false;
    vrIsHost_ = isHost;
    VoiceRoomConference::join(vrManager_, this, this, true, presenter, roomId, isHost);
}

bool MineVeneerViewController::hostsVoiceRoom(const QString& command) const
{
    if (vrIsHost_)
        return true;
    Log::warn(kTag + command + QStringLiteral(" ignored: not the voice room's host"));
    return false;
}

void MineVeneerViewController::prepareLivePlaybackAudioSession()
{
    if (playbackAudio_)
        playbackAudio_->prepareLivePlaybackAudioSession();
}

void MineVeneerViewController::watchLiveStreamNative(const QString& hlsUrl, const QString& title)
{
    if (hls_)
        hls_->watchLiveStreamNative(hlsUrl, title);
}

void MineVeneerViewController::notifyVeneerLivePlaybackEvent(const QString& type, const QVariantMap& extra)
{
    QPointer<MineVeneerViewController> self(this);
    DispatchQueue::main().async([self, type, extra] {
        if (!self || type.isEmpty())
            return;
        QVariantMap event { { QStringLiteral("type"), type } };
        for (auto it = extra.begin(); it != extra.end(); ++it)
            event.insert(it.key(), it.value());
        self->sendVoiceRoomEvent(event);
    });
}

void MineVeneerViewController::sendVoiceRoomEvent(const QVariantMap& event)
{
    if (vrChannel_)
        vrChannel_->invokeMethod(QStringLiteral("onVoiceRoomEvent"), event);
}

// Conference events: any thread in, main queue out.

void MineVeneerViewController::onConferenceJoined(const QString&)
{
    QPointer<MineVeneerViewController> self(this);
    DispatchQueue::main().async([self] {
        if (!self)
            return;
        if (self->vrManager_)
            self->vrManager_->dismissForVoiceRoomMode();
        self->sendVoiceRoomEvent({ { QStringLiteral("type"), QStringLiteral("conferenceJoined") } });
    });
}

void MineVeneerViewController::postVoiceRoomEvent(const QVariantMap& event)
{
    QPointer<MineVeneerViewController> self(this);
    DispatchQueue::main().async([self, event] {
        if (self)
            self->sendVoiceRoomEvent(event);
    });
}

void MineVeneerViewController::onAudioMutedChanged(bool muted)
{
    vrConferaMuted_ = muted;
    postVoiceRoomEvent(
        { { QStringLiteral("type"), QStringLiteral("muteChanged") }, { QStringLiteral("muted"), muted } });
}

void MineVeneerViewController::onDominantSpeakerChanged(const QString& participantId)
{
    postVoiceRoomEvent({ { QStringLiteral("type"), QStringLiteral("dominantSpeakerChanged") },
        { QStringLiteral("userId"), orEmpty(participantId) } });
}

void MineVeneerViewController::onAudioLevelsChanged(const QString& levels)
{
    postVoiceRoomEvent({ { QStringLiteral("type"), QStringLiteral("audioLevelsChanged") },
        { QStringLiteral("levels"), levels.isEmpty() ? QStringLiteral("[]") : levels } });
}

void MineVeneerViewController::onConferenceTerminated(const QString&)
{
    postVoiceRoomEvent({ { QStringLiteral("type"), QStringLiteral("conferenceTerminated") },
        { QStringLiteral("muted"), bool(vrConferaMuted_) } });
    VoiceRoomConference::releaseLater(this, vrManager_, kReleaseDelayMs);
}

void MineVeneerViewController::onParticipantJoinedWithInfo(const QString& participantId, const QString& jwtId,
    const QString& email, const QString& displayName, bool audioMuted)
{
    postVoiceRoomEvent({ { QStringLiteral("type"), QStringLiteral("participantJoined") },
        { QStringLiteral("participantId"), orEmpty(participantId) }, { QStringLiteral("jwtId"), orEmpty(jwtId) },
        { QStringLiteral("email"), orEmpty(email) }, { QStringLiteral("displayName"), orEmpty(displayName) },
        { QStringLiteral("audioMuted"), audioMuted } });
}

void MineVeneerViewController::onParticipantLeft(const QString& participantId)
{
    postVoiceRoomEvent({ { QStringLiteral("type"), QStringLiteral("participantLeft") },
        { QStringLiteral("participantId"), orEmpty(participantId) } });
}
