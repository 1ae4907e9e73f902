#include "meeting/conference/ConferaMeetManager.h"

#include "app/LanguageManager.h"
#include "conference/ConferenceWire.h"
#include "meeting/conference/ConferenceBridge.h"
#include "meeting/conference/ConferenceOptionsTable.h"
#include "meeting/conference/MeetingHelper.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/HostPalette.h"
#include "ui/ViewController.h"
#include "ui/WindowLevel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kTag = "[ConferaMeetManager] ";

void log(const QString& line)
{
    Log::info(QLatin1String(kTag) + line);
}

struct ClassSettings {
    QString serverUrl = Config::instance().string(QStringLiteral("conference.serverUrl"));
    int tokenModel = int(Config::instance().integer(QStringLiteral("conference.tokenModel"), 1));
    std::optional<QString> token;
};

ClassSettings& settings()
{
    static ClassSettings s;
    return s;
}

// The holder of the conference view: black, over the whole window.
class MeetingViewController : public ViewController {
public:
    using ViewController::ViewController;

protected:
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        view->setObjectName(QStringLiteral("conferaMeeting"));
        view->setAttribute(Qt::WA_StyledBackground);
        view->setStyleSheet(hostpalette::sheet(QStringLiteral("#conferaMeeting { background: @black; }")));
        auto* layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        return view;
    }
};

// Containment is the container's own business in the UI layer; picture-in-picture
// has to place the meeting under the key window's root, which is no container of ours.
struct Containment : ViewController {
    using ViewController::addChildViewController;
    using ViewController::removeChildViewController;
};

void addChild(ViewController* parent, ViewController* child)
{
    (parent->*(&Containment::addChildViewController))(child);
}

void removeFromParent(ViewController* child)
{
    if (ViewController* parent = child->parentViewController())
        (parent->*(&Containment::removeChildViewController))(child);
}

QRect mainScreenBounds()
{
    return QRect(0, 0, ApplicationWindow::kWidth, ApplicationWindow::kHeight);
}

const QRect kOffScreen(-10000, -10000, 1, 1);

ApplicationWindow* makeWindow(const QRect& frame)
{
    auto* window = new ApplicationWindow;
    window->setMinimumSize(1, 1);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setGeometry(frame);
    return window;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

QString text(const QVariantMap& data, const char* key)
{
    return data.value(QLatin1String(key)).toString();
}

} // namespace

ConferaMeetManager::ConferaMeetManager(QObject* parent)
    : QObject(parent)
{
    log(QStringLiteral("init, server ") + getServerUrl());
}

ConferaMeetManager::~ConferaMeetManager()
{
    cleanup();
}

void ConferaMeetManager::setServerUrl(const QString& url)
{
    settings().serverUrl = url;
}

QString ConferaMeetManager::getServerUrl()
{
    return settings().serverUrl;
}

void ConferaMeetManager::setTokenModel(int model)
{
    settings().tokenModel = model;
}

int ConferaMeetManager::getTokenModel()
{
    return settings().tokenModel;
}

void ConferaMeetManager::setMeetingToken(const std::optional<QString>& token)
{
    const QString trimmed = token ? token->trimmed() : QString();
    settings().token = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

std::optional<QString> ConferaMeetManager::getMeetingToken()
{
    return settings().token;
}

void ConferaMeetManager::startMeeting(
    ViewController* presenter, const QString& roomName, const QString& userDisplayName)
{
    startMeeting(presenter, roomName, userDisplayName, QString(), QString());
}

void ConferaMeetManager::startMeeting(ViewController* presenter, const QString& roomName,
    const QString& userDisplayName, const QString& userEmail, const QString& userAvatarUrl)
{
    startMeeting(presenter, roomName, QString(), userDisplayName, userEmail, userAvatarUrl);
}

void ConferaMeetManager::startMeeting(ViewController* presenter, const QString& roomName, const QString& meetingTitle,
    const QString& userDisplayName, const QString& userEmail, const QString& userAvatarUrl)
{
    startMeeting(presenter, roomName, meetingTitle, userDisplayName, userEmail, userAvatarUrl, true, true);
}

void ConferaMeetManager::startMeeting(ViewController* presenter, const QString& roomName, const QString& meetingTitle,
    const QString& userDisplayName, const QString& userEmail, const QString& userAvatarUrl, bool enableCamera,
    bool enableMic)
{
    currentRoomName_ = roomName.isNull() ? QString(QLatin1String("")) : roomName;
    log(QStringLiteral("start room %1 server %2 user %3 avatar %4")
            .arg(currentRoomName_, getServerUrl(), userDisplayName, userAvatarUrl));

    const int model = getTokenModel();
    const std::optional<QString> token = getMeetingToken();
    const bool hasToken = token && !token->isEmpty();
    const bool recordingAllowed = model == 0 ? true : (model == 1 || model == 2) ? hasToken : false;
    if (model == 2 && !hasToken) {
        log(QStringLiteral("token required and none present; start refused"));
        if (delegate_)
            delegate_->onError(tokenRequiredText());
        return;
    }

    conference::ConferaMeetUserInfo userInfo;
    if (!userDisplayName.isEmpty())
        userInfo.displayName = userDisplayName;
    if (!userEmail.isEmpty())
        userInfo.email = userEmail;
    if (!userAvatarUrl.isEmpty())
        userInfo.avatar = QUrl(userAvatarUrl);
    const QString subject = meetingTitle.isEmpty() ? currentRoomName_ : meetingTitle;

    conference::ConferaMeetConferenceOptions::Builder builder;
    builder.setServerURL(QUrl(getServerUrl()))
        .setRoom(currentRoomName_)
        .setUserInfo(userInfo)
        .setSubject(subject)
        .setConfigOverride(QStringLiteral("userData"),
            QVariantMap { { QStringLiteral("displayName"),
                              userDisplayName.isNull() ? QString(QLatin1String("")) : userDisplayName },
                { QStringLiteral("email"), userEmail.isNull() ? QString(QLatin1String("")) : userEmail },
                { QStringLiteral("avatar"), userAvatarUrl.isNull() ? QString(QLatin1String("")) : userAvatarUrl },
                { QStringLiteral("avatarURL"), userAvatarUrl.isNull() ? QString(QLatin1String("")) : userAvatarUrl },
                { QStringLiteral("avatarUrl"), userAvatarUrl.isNull() ? QString(QLatin1String("")) : userAvatarUrl } });
    ConferenceOptionsTable::apply(builder, ConferenceOptionsTable::main(), recordingAllowed);
    builder.setAudioMuted(!enableMic).setVideoMuted(!enableCamera);
    if (!meetingNumber.isEmpty())
        builder.setConfigOverride(QStringLiteral("meetingNumber"), meetingNumber);
    meetingNumber.clear();
    if (observerMode) {
        ConferenceOptionsTable::apply(builder, ConferenceOptionsTable::observer(), recordingAllowed);
        builder.setAudioMuted(true).setVideoMuted(true);
        log(QStringLiteral("Observer mode: audio/video off, toolbar simplified"));
        observerMode = false;
    }
    // What was asked is kept for a look afterwards, without the token: a token
    // belongs to one join and is fetched again for the next.
    lastOptions_ = builder.build();
    lastOptionsHadToken_ = hasToken;
    if (hasToken) {
        builder.setToken(*token);
        setMeetingToken(std::nullopt);
        log(QStringLiteral("token attached (token model %1)").arg(model));
    } else {
        log(QStringLiteral("no token provided (token model %1)").arg(model));
    }
    const conference::ConferaMeetConferenceOptions options = builder.build();

    // The SDK's library is opened with the first conference view. Without it
    // the join fails as one whose connection fails: the conference ends and
    // the delegate hears it terminated.
    QString why;
    ConferenceBridge* sdk = conferenceBridge(&why);
    if (!sdk) {
        Log::error(QLatin1String(kTag)
            + QStringLiteral("the conference library cannot be opened, room %1 not joined: %2")
                .arg(currentRoomName_, why));
        voiceRoomMode = false;
        if (delegate_) {
            QUrl url = options.serverURL();
            url.setPath(url.path().endsWith(QLatin1Char('/')) ? url.path() + currentRoomName_
                                                              : url.path() + QLatin1Char('/') + currentRoomName_);
            delegate_->onConferenceTerminated(url.toString());
        }
        return;
    }
    conference::ConferaMeetView* view = sdk->makeView(this);
    conferaMeetView_ = view;
    isInPiPMode_ = false;

    auto* holder = new MeetingViewController(this);
    holder->setModalPresentationStyle(ViewController::PresentationStyle::OverFullScreen);
    holder->view()->layout()->addWidget(view);
    meetingViewController_ = holder;
    presentingParentVC_ = presenter;

    if (voiceRoomMode) {
        voiceRoomMode = false;
        ApplicationWindow* window = makeWindow(kOffScreen);
        WindowLevel::set(window, WindowLevel::kNormal - 1);
        window->setRootViewController(holder);
        window->show();
        vrWindow_ = window;
        sdk->join(view, options);
        log(QStringLiteral("VoiceRoom: off-screen window join for room ") + currentRoomName_);
        return;
    }
    if (!presenter) {
        log(QStringLiteral("no screen to present the meeting on"));
        return;
    }
    QPointer<ConferaMeetManager> self(this);
    presenter->presentViewController(holder, true, [self, sdk, options] {
        if (!self || !self->conferaMeetView_)
            return;
        sdk->join(self->conferaMeetView_, options);
        log(QStringLiteral("meeting joined for room ") + self->currentRoomName_);
    });
}

// Commands

void ConferaMeetManager::endMeeting()
{
    if (!conferaMeetView_)
        return;
    conferenceBridge()->hangUp(conferaMeetView_);
    log(QStringLiteral("Meeting ended"));
}

namespace {

// The SDK's external-command object, looked up by name; null with a log line
// naming what is missing (when asked to).
QObject* externalCommands(const QString& command, bool logMissing)
{
    QString why;
    ConferenceBridge* bridge = conferenceBridge(&why);
    if (!bridge) {
        if (logMissing)
            log(command + QStringLiteral(": the conference library cannot be opened: ") + why);
        return nullptr;
    }
    QObject* sdk = bridge->sharedInstanceOfClass("ConferaMeet");
    if (!sdk) {
        if (logMissing)
            log(command + QStringLiteral(": conference SDK class not found"));
        return nullptr;
    }
    if (sdk->metaObject()->indexOfMethod("getExternalAPI()") < 0) {
        if (logMissing)
            log(command + QStringLiteral(": getExternalAPI not available"));
        return nullptr;
    }
    QObject* api = nullptr;
    QMetaObject::invokeMethod(sdk, "getExternalAPI", Qt::DirectConnection, Q_RETURN_ARG(QObject*, api));
    if (!api)
        return nullptr;
    if (api->metaObject()->indexOfMethod("sendEventWithName(QString,QVariantMap)") < 0) {
        if (logMissing)
            log(command + QStringLiteral(": sendEventWithName:body: not available"));
        return nullptr;
    }
    return api;
}

void sendExternal(QObject* api, const QString& name, const QVariantMap& body)
{
    QMetaObject::invokeMethod(
        api, "sendEventWithName", Qt::DirectConnection, Q_ARG(QString, name), Q_ARG(QVariantMap, body));
}

} // namespace

void ConferaMeetManager::endConferenceForAll()
{
    if (conferaMeetView_ && conferaMeetView_->metaObject()->indexOfMethod("endConference()") >= 0) {
        QMetaObject::invokeMethod(conferaMeetView_, "endConference", Qt::DirectConnection);
        log(QStringLiteral("end conference for all through the view"));
        return;
    }
    if (QObject* api = externalCommands(QStringLiteral("endConferenceForAll"), true))
        sendExternal(api, QString::fromLatin1(conference::wire::kEndConference), {});
}

void ConferaMeetManager::setAudioMuted(bool muted)
{
    QPointer<ConferaMeetManager> self(this);
    DispatchQueue::main().async([self, muted] {
        if (!self)
            return;
        if (!self->conferaMeetView_) {
            log(QStringLiteral("setAudioMuted %1 ignored: no conference").arg(yesNo(muted)));
            return;
        }
        conferenceBridge()->setAudioMuted(self->conferaMeetView_, muted);
        log(QStringLiteral("setAudioMuted ") + yesNo(muted));
    });
}

bool ConferaMeetManager::answerAudioMuted(ConferaMeetManager* manager, bool muted, const veneer::MethodReply& reply)
{
    if (!manager || !manager->conferaMeetView_) {
        log(QStringLiteral("setAudioMuted %1 refused: no conference").arg(yesNo(muted)));
        reply.error(QStringLiteral("NO_CONFERENCE"), QStringLiteral("No conference to mute"));
        return false;
    }
    manager->setAudioMuted(muted);
    reply.success();
    return true;
}

void ConferaMeetManager::setVideoMuted(bool muted)
{
    if (conferaMeetView_)
        conferenceBridge()->setVideoMuted(conferaMeetView_, muted);
}

void ConferaMeetManager::muteParticipant(const QString& participantId)
{
    if (participantId.isEmpty() || !conferaMeetView_)
        return;
    // The external command goes to the conference in front; ours is brought
    // there first, as the SDK would have it when its own screen sends a command.
    conferenceBridge()->setActiveView(conferaMeetView_);
    if (QObject* api = externalCommands(QStringLiteral("muteParticipant"), true)) {
        sendExternal(api, QString::fromLatin1(conference::wire::kMuteParticipant),
            { { QStringLiteral("participantId"), participantId } });
        log(QStringLiteral("mute participant ") + participantId);
    }
}

void ConferaMeetManager::kickParticipant(const QString& participantId)
{
    if (participantId.isEmpty() || !conferaMeetView_)
        return;
    conferenceBridge()->setActiveView(conferaMeetView_);
    if (QObject* api = externalCommands(QStringLiteral("kickParticipant"), false))
        sendExternal(api, QString::fromLatin1(conference::wire::kKickParticipant),
            { { QStringLiteral("participantId"), participantId } });
}

void ConferaMeetManager::retrieveParticipantsInfo(std::function<void(const QVariantList&)> completion)
{
    if (!completion)
        return;
    if (!conferaMeetView_) {
        completion({});
        return;
    }
    if (conferaMeetView_->metaObject()->indexOfMethod("retrieveParticipantsInfo(conference::ParticipantsCompletion)")
        < 0) {
        log(QStringLiteral("retrieveParticipantsInfo not available"));
        completion({});
        return;
    }
    conference::ParticipantsCompletion done = [completion](const QVariantList& list) { completion(list); };
    QMetaObject::invokeMethod(conferaMeetView_, "retrieveParticipantsInfo", Qt::DirectConnection,
        Q_ARG(conference::ParticipantsCompletion, done));
}

void ConferaMeetManager::sendChatMessage(const QString& message, const QString& to)
{
    if (conferaMeetView_)
        conferenceBridge()->sendChatMessage(conferaMeetView_, message, to);
}

namespace {
QPushButton* closeButtonOf(QWidget* window)
{
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->property("tag").toInt() == ConferaMeetManager::kCloseButtonTag)
            return b;
    return nullptr;
}
} // namespace

void ConferaMeetManager::showConferaUI()
{
    QPointer<ConferaMeetManager> self(this);
    DispatchQueue::main().async([self] {
        if (!self)
            return;
        ApplicationWindow* window = self->vrWindow_;
        if (!window) {
            log(QStringLiteral("showConferaUI: no voice-room window"));
            return;
        }
        window->setGeometry(mainScreenBounds());
        WindowLevel::set(window, WindowLevel::kNormal + 2);
        window->makeKeyAndVisible();
        QPushButton* close = closeButtonOf(window);
        if (!close) {
            close = new QPushButton(QStringLiteral("✕"), window);
            close->setObjectName(QStringLiteral("conferaMeet.closeButton"));
            close->setProperty("tag", kCloseButtonTag);
            // No safe-area inset on this screen: the fixed 50 applies.
            close->setGeometry(16, 50, 36, 36);
            close->setStyleSheet(
                hostpalette::sheet(QStringLiteral("QPushButton { background: @blackAlpha60; color: @white;"
                                                  " border-radius: 18px; font-weight: bold; font-size: 16px; }")));
            connect(close, &QPushButton::clicked, self, [self] {
                if (self)
                    self->hideConferaUI();
            });
        }
        close->show();
        close->raise();
    });
}

void ConferaMeetManager::hideConferaUI()
{
    QPointer<ConferaMeetManager> self(this);
    DispatchQueue::main().async([self] {
        if (!self || !self->vrWindow_)
            return;
        ApplicationWindow* window = self->vrWindow_;
        window->setGeometry(kOffScreen);
        WindowLevel::set(window, WindowLevel::kNormal - 1);
        if (QPushButton* close = closeButtonOf(window))
            close->hide();
        for (ApplicationWindow* other : WindowLevel::applicationWindows()) {
            if (other != window && other->isVisible() && WindowLevel::of(other) >= WindowLevel::kNormal) {
                other->makeKeyAndVisible();
                break;
            }
        }
    });
}

void ConferaMeetManager::dismissForVoiceRoomMode()
{
    QPointer<ConferaMeetManager> self(this);
    DispatchQueue::main().async([self] {
        if (!self)
            return;
        if (self->vrWindow_) {
            log(QStringLiteral("voice room: audio continues off screen"));
            return;
        }
        if (self->meetingViewController_ && self->meetingViewController_->presentingViewController())
            self->meetingViewController_->dismissViewController(false);
    });
}

void ConferaMeetManager::dismissMeetingViewController()
{
    QPointer<ConferaMeetManager> self(this);
    DispatchQueue::main().async([self] {
        if (!self)
            return;
        ViewController* holder = self->meetingViewController_;
        if (holder && holder->presentingViewController()) {
            holder->dismissViewController(true, [self] {
                if (self)
                    self->cleanup();
            });
            return;
        }
        if (holder && holder->parentViewController()) {
            removeFromParent(holder);
            if (holder->isViewLoaded())
                holder->view()->setParent(nullptr);
        }
        self->cleanup();
    });
}

void ConferaMeetManager::cleanup()
{
    cleanupPiP();
    if (conferaMeetView_) {
        conference::ConferaMeetView* view = conferaMeetView_;
        conferaMeetView_ = nullptr;
        view->setDelegate(nullptr);
        conferenceBridge()->leave(view);
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    }
    if (vrWindow_) {
        ApplicationWindow* window = vrWindow_;
        vrWindow_ = nullptr;
        window->hide();
        window->setRootViewController(nullptr);
        window->deleteLater();
    }
    if (ViewController* holder = meetingViewController_) {
        meetingViewController_ = nullptr;
        if (holder->parentViewController()) {
            removeFromParent(holder);
            if (holder->isViewLoaded())
                holder->view()->setParent(nullptr);
        }
        // Taken down with the conference rather than left over the screen.
        if (holder->presentingViewController())
            holder->dismissViewController(false);
        holder->deleteLater();
    }
    presentingParentVC_ = nullptr;
    delegate_ = nullptr;
}

void ConferaMeetManager::veskLocalRecordingStart(const QVariant&)
{
    QString why;
    ConferenceBridge* sdk = conferenceBridge(&why);
    if (!sdk) {
        log(QStringLiteral("screen recorder not available: ") + why);
        return;
    }
    if (!sdk->isScreenRecorderAvailable()) {
        log(QStringLiteral("screen recorder not available"));
        return;
    }
    sdk->startRecording([](const QString& error) {
        if (error.isEmpty())
            log(QStringLiteral("screen recording started"));
        else
            log(QStringLiteral("screen recording failed: ") + error);
    });
}

void ConferaMeetManager::veskLocalRecordingStop(const QVariant&)
{
    QString why;
    ConferenceBridge* sdk = conferenceBridge(&why);
    if (!sdk) {
        log(QStringLiteral("screen recording stop failed: ") + why);
        return;
    }
    QPointer<ConferaMeetManager> self(this);
    sdk->stopRecording([self](conference::ScreenRecordingPreviewController* preview, const QString& error) {
        if (!error.isEmpty())
            log(QStringLiteral("screen recording stop failed: ") + error);
        if (!preview)
            return;
        QPointer<conference::ScreenRecordingPreviewController> guard(preview);
        DispatchQueue::main().async([self, guard] {
            if (!guard)
                return;
            ViewController* from = nullptr;
            if (self)
                from = self->meetingViewController_ ? self->meetingViewController_.data()
                                                    : self->presentingParentVC_.data();
            if (!self || !from) {
                log(QStringLiteral("recording preview: nothing to present it on"));
                guard->deleteLater();
                return;
            }
            guard->setPreviewControllerDelegate(self);
            from->presentViewController(guard, true);
        });
    });
}

void ConferaMeetManager::previewControllerDidFinish(conference::ScreenRecordingPreviewController* preview)
{
    QPointer<conference::ScreenRecordingPreviewController> guard(preview);
    DispatchQueue::main().async([guard] {
        if (guard)
            guard->dismissViewController(true);
    });
}

ViewController* ConferaMeetManager::topmostViewController()
{
    ApplicationWindow* window = getKeyWindow();
    return window ? window->topMostViewController() : nullptr;
}

ApplicationWindow* ConferaMeetManager::getKeyWindow()
{
    return ApplicationWindow::keyWindow();
}

// Events

void ConferaMeetManager::conferenceWillJoin(const QVariantMap& data)
{
    log(QStringLiteral("conference will join ") + text(data, "url"));
    if (delegate_)
        delegate_->onConferenceWillJoin(text(data, "url"));
}

void ConferaMeetManager::conferenceJoined(const QVariantMap& data)
{
    log(QStringLiteral("conference joined ") + text(data, "url"));
    if (delegate_)
        delegate_->onConferenceJoined(text(data, "url"));
}

void ConferaMeetManager::conferenceTerminated(const QVariantMap& data)
{
    log(QStringLiteral("conference terminated ") + text(data, "url"));
    if (isInPiPMode_)
        cleanupPiP();
    dismissMeetingViewController();
    if (delegate_)
        delegate_->onConferenceTerminated(text(data, "url"));
}

void ConferaMeetManager::participantJoined(const QVariantMap& data)
{
    const QString id = text(data, "participantId");
    const QString jwtId = text(data, "jwtId");
    const QString email = text(data, "email");
    const QString name = data.contains(QStringLiteral("displayName")) ? text(data, "displayName") : text(data, "name");
    const QVariant mutedValue = data.value(QStringLiteral("audioMuted"));
    const bool muted = mutedValue.isValid() ? mutedValue.toBool() : true;
    log(QStringLiteral("participant joined %1 jwt %2 email %3 muted %4").arg(id, jwtId, email, yesNo(muted)));
    if (!delegate_)
        return;
    delegate_->onParticipantJoined(id);
    if (delegate_)
        delegate_->onParticipantJoinedWithInfo(id, jwtId, email, name, muted);
}

void ConferaMeetManager::participantLeft(const QVariantMap& data)
{
    log(QStringLiteral("participant left ") + text(data, "participantId"));
    if (delegate_)
        delegate_->onParticipantLeft(text(data, "participantId"));
}

void ConferaMeetManager::audioMutedChanged(const QVariantMap& data)
{
    const QVariant value = data.value(QStringLiteral("muted"));
    bool muted = false;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        muted = value.toBool();
        break;
    default:
        break; // anything but a number counts as not muted
    }
    log(QStringLiteral("audio muted ") + yesNo(muted));
    if (MeetingHelper::currentManager() == this)
        emit MeetingMicrophone::instance().mutedChanged(muted);
    if (delegate_)
        delegate_->onAudioMutedChanged(muted);
}

MeetingMicrophone& MeetingMicrophone::instance()
{
    static MeetingMicrophone microphone;
    return microphone;
}

std::optional<bool> MeetingMicrophone::mutedNow()
{
    const ConferaMeetManager* manager = MeetingHelper::currentManager();
    const conference::ConferaMeetView* view = manager ? manager->conferaMeetView() : nullptr;
    if (!view)
        return std::nullopt;
    return view->isAudioMuted();
}

void ConferaMeetManager::dominantSpeakerChanged(const QVariantMap& data)
{
    log(QStringLiteral("dominant speaker ") + text(data, "participantId"));
    if (delegate_)
        delegate_->onDominantSpeakerChanged(text(data, "participantId"));
}

QString ConferaMeetManager::audioLevelsText(const QVariant& levels)
{
    switch (levels.typeId()) {
    case QMetaType::QVariantList:
        return QString::fromUtf8(
            QJsonDocument(QJsonArray::fromVariantList(levels.toList())).toJson(QJsonDocument::Compact));
    case QMetaType::QVariantMap:
        return QString::fromUtf8(
            QJsonDocument(QJsonObject::fromVariantMap(levels.toMap())).toJson(QJsonDocument::Compact));
    case QMetaType::QString:
        return levels.toString();
    default:
        return QStringLiteral("[]");
    }
}

void ConferaMeetManager::audioLevelChanged(const QVariantMap& data)
{
    if (delegate_)
        delegate_->onAudioLevelsChanged(audioLevelsText(data.value(QStringLiteral("levels"))));
}

void ConferaMeetManager::readyToClose(const QVariantMap&)
{
    log(QStringLiteral("ready to close"));
    if (isInPiPMode_)
        cleanupPiP();
    dismissMeetingViewController();
}

void ConferaMeetManager::recordingStatusChanged(const QVariantMap& data)
{
    const QVariantMap session = data.value(QStringLiteral("sessionData")).toMap();
    const QString status = text(session, "status");
    const QString mode = text(session, "mode");
    log(QStringLiteral("recording status %1 mode %2").arg(status, mode));
    if (status == QLatin1String("off") && mode == QLatin1String("file")) {
        QPointer<ConferaMeetManager> self(this);
        DispatchQueue::main().async([self] {
            if (self)
                self->showRecordingStoppedNotice();
        });
    }
}

void ConferaMeetManager::showRecordingStoppedNotice()
{
    ViewController* top = topmostViewController();
    if (!top)
        return;
    auto* alert = new AlertController(
        LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_recording_stopped_title")), QString());
    alert->setObjectName(QStringLiteral("conferaMeet.recordingStopped"));
    alert->setStyledMessage(
        LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_recording_stopped_message")));
    alert->addAction(AlertAction { LanguageManager::sharedManager().localizedString(QStringLiteral("general_got_it")),
        AlertAction::Style::Default, {} });
    top->presentViewController(alert, true);
}

// Picture-in-picture

void ConferaMeetManager::enterPictureInPicture(const QVariantMap&)
{
    if (isInPiPMode_ || !conferaMeetView_)
        return;
    if (vrWindow_ && WindowLevel::of(vrWindow_) >= WindowLevel::kNormal) {
        log(QStringLiteral("picture-in-picture refused: the voice-room screen is shown"));
        hideConferaUI();
        return;
    }
    if (!meetingViewController_)
        return;
    QPointer<ConferaMeetManager> self(this);
    DispatchQueue::main().async([self] {
        if (!self || !self->meetingViewController_)
            return;
        ApplicationWindow* keyWindow = getKeyWindow();
        ViewController* root = keyWindow ? keyWindow->rootViewController() : nullptr;
        if (!keyWindow || !root) {
            log(QStringLiteral("picture-in-picture cancelled: no key window or root"));
            return;
        }
        QPointer<ApplicationWindow> window(keyWindow);
        QPointer<ViewController> rootGuard(root);
        ViewController* holder = self->meetingViewController_;
        if (holder->presentingViewController()) {
            holder->dismissViewController(false, [self, window, rootGuard] {
                if (!self || !window || !rootGuard || !self->meetingViewController_)
                    return;
                self->adoptAsChild(rootGuard, window);
                self->startPiPCoordinator(window);
            });
        } else if (holder->parentViewController()) {
            self->startPiPCoordinator(keyWindow);
        } else {
            self->adoptAsChild(root, keyWindow);
            self->startPiPCoordinator(keyWindow);
        }
    });
}

void ConferaMeetManager::adoptAsChild(ViewController* root, ApplicationWindow* keyWindow)
{
    ViewController* holder = meetingViewController_;
    addChild(root, holder);
    QWidget* view = holder->view();
    view->setParent(keyWindow->contentView());
    view->setGeometry(keyWindow->contentView()->rect());
    view->show();
    view->raise();
}

void ConferaMeetManager::startPiPCoordinator(ApplicationWindow* keyWindow)
{
    pipViewCoordinator_ = conferenceBridge()->enterPictureInPicture(
        meetingViewController_->view(), keyWindow->contentView(), this, this);
    isInPiPMode_ = true;
}

void ConferaMeetManager::exitPictureInPicture()
{
    if (!isInPiPMode_)
        return;
    QPointer<ConferaMeetManager> self(this);
    DispatchQueue::main().async([self] {
        if (!self || !self->isInPiPMode_)
            return;
        if (conference::PiPViewCoordinator* coordinator = self->pipViewCoordinator_) {
            coordinator->setDelegate(nullptr);
            coordinator->deleteLater();
        }
        self->pipViewCoordinator_ = nullptr;
        self->isInPiPMode_ = false;
        if (!self->meetingViewController_)
            return;
        QWidget* view = self->meetingViewController_->view();
        conferenceBridge()->takeBackCardLook(view);
        if (ApplicationWindow* window = getKeyWindow())
            view->setGeometry(window->contentView()->rect());
        // Over whatever the screen below opened meanwhile (a sheet, say).
        view->raise();
    });
}

void ConferaMeetManager::cleanupPiP()
{
    if (conference::PiPViewCoordinator* coordinator = pipViewCoordinator_) {
        coordinator->setDelegate(nullptr);
        conferenceBridge()->exitPictureInPicture(coordinator);
        coordinator->deleteLater();
    }
    pipViewCoordinator_ = nullptr;
    isInPiPMode_ = false;
}

QString ConferaMeetManager::localizedText(const QString& key, const QString& fallback) const
{
    return LanguageManager::sharedManager().localizedString(key, fallback);
}

QString ConferaMeetManager::tokenRequiredText()
{
    return LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_token_required"));
}
