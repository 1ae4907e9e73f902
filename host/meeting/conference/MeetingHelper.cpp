#include "meeting/conference/MeetingHelper.h"

#include "app/LanguageManager.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/files/AvatarHelper.h"
#include "meeting/conference/ConferaMeetManager.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Network.h"
#include "ui/AlertController.h"
#include "ui/ViewController.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QUuid>

namespace {

constexpr const char* kTag = "[MeetingHelper] ";

void log(const QString& line)
{
    Log::info(QLatin1String(kTag) + line);
}

struct HelperState {
    QPointer<ConferaMeetManager> current;
    QString shareServer = Config::instance().string(QStringLiteral("conference.serverUrl"));
};

HelperState& state()
{
    static HelperState s;
    return s;
}

net::AccessManager& session()
{
    static net::AccessManager* manager = new net::AccessManager;
    return *manager;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

// The identity a join carries.
struct Identity {
    std::shared_ptr<UserEntity> user;
    QString displayName;
    QString email;
    QString avatar;
};

Identity identity()
{
    Identity id;
    id.user = MeetingHelper::getLocalUser();
    id.displayName = MeetingHelper::getUserDisplayName(id.user);
    id.email = MeetingHelper::getUserEmail(id.user);
    id.avatar = MeetingHelper::getUserAvatarUrl(id.user);
    return id;
}

// Asks for the token, then starts the manager's conference (the full start
// form; the shorter ones only fill in a missing title and camera and
// microphone on) on the main queue, while manager and screen still exist.
void tokenThenStart(ConferaMeetManager* manager, ViewController* screen, const QString& roomName, bool tokenAsHost,
    const QString& title, bool camera, bool mic, const QString& number = QString())
{
    const Identity id = identity();
    QPointer<ConferaMeetManager> guardManager(manager);
    QPointer<ViewController> guard(screen);
    MeetingHelper::prepareMeetingTokenForRoom(
        roomName, id.user, tokenAsHost, [guardManager, guard, roomName, id, title, camera, mic, number] {
            if (!guardManager)
                return;
            guardManager->meetingNumber = number;
            guardManager->startMeeting(guard, roomName, title, id.displayName, id.email, id.avatar, camera, mic);
        });
}

} // namespace

ConferaMeetManager* MeetingHelper::getOrCreateManager()
{
    if (ConferaMeetManager* previous = state().current) {
        previous->cleanup();
        previous->deleteLater();
    }
    auto* manager = new ConferaMeetManager;
    state().current = manager;
    return manager;
}

void MeetingHelper::cleanupCurrentManager()
{
    if (ConferaMeetManager* previous = state().current) {
        previous->cleanup();
        previous->deleteLater();
    }
    state().current = nullptr;
}

ConferaMeetManager* MeetingHelper::currentManager()
{
    return state().current;
}

void MeetingHelper::setConferaServerUrl(const QString& url)
{
    state().shareServer = url;
    ConferaMeetManager::setServerUrl(url);
}

std::shared_ptr<UserEntity> MeetingHelper::getLocalUser()
{
    try {
        return IMClientManager::sharedInstance().localUserInfo();
    } catch (const std::exception& e) {
        log(QStringLiteral("no local user: ") + QString::fromUtf8(e.what()));
        return nullptr;
    }
}

QString MeetingHelper::getUserDisplayName(const std::shared_ptr<UserEntity>& user)
{
    if (!user)
        return LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_default_user_name"));
    if (!user->nickname().isEmpty())
        return user->nickname();
    return LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_default_user_name"))
        + user->user_uid();
}

QString MeetingHelper::getUserAvatarUrl(const std::shared_ptr<UserEntity>& user)
{
    if (!user || user->user_uid().isEmpty())
        return QString();
    const QString address = AvatarHelper::getUserAvatarDownloadURL(user->user_uid());
    if (address.isEmpty())
        return QString(QLatin1String(""));
    const qint64 stamp = Clock::current().nowMs() / 1000 * 1000;
    return address + (address.contains(QLatin1Char('?')) ? QStringLiteral("&_t=") : QStringLiteral("?_t="))
        + QString::number(stamp);
}

QString MeetingHelper::getUserEmail(const std::shared_ptr<UserEntity>& user)
{
    if (!user)
        return QString();
    return user->user_uid() + QLatin1Char('@') + Config::instance().string(QStringLiteral("meeting.mailDomain"));
}

QString MeetingHelper::generateRoomId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
}

QString MeetingHelper::sanitizeRoomName(const QString& name)
{
    if (name.isNull())
        return QStringLiteral("meeting");
    QString out;
    for (QChar c : name.toLower())
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out.append(c);
    return out.isEmpty() ? QStringLiteral("meeting") : out;
}

QString MeetingHelper::apiBaseUrl()
{
    return Config::instance().string(QStringLiteral("meeting.apiBaseUrl"));
}

void MeetingHelper::prepareMeetingTokenForRoom(
    const QString& roomName, const std::shared_ptr<UserEntity>& user, bool isHost, std::function<void()> completion)
{
    ConferaMeetManager::setTokenModel(int(Config::instance().integer(QStringLiteral("conference.tokenModel"), 1)));
    ConferaMeetManager::setMeetingToken(std::nullopt);
    auto complete = [completion] {
        if (completion)
            completion();
    };
    if (roomName.isEmpty()) {
        complete();
        return;
    }
    QString base = apiBaseUrl();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QStringLiteral("/meetings/confera-token"));
    if (!url.isValid() || url.scheme().isEmpty()) {
        complete();
        return;
    }
    const QString userAvatar = getUserAvatarUrl(user);
    const QJsonObject body { { QStringLiteral("room_id"), roomName },
        { QStringLiteral("user_id"), user ? user->user_uid() : QString() },
        { QStringLiteral("user_name"), getUserDisplayName(user) }, { QStringLiteral("user_email"), getUserEmail(user) },
        { QStringLiteral("user_avatar"), userAvatar }, { QStringLiteral("is_host"), isHost } };
    net::Request request(url);
    request.setHeader(net::Header::ContentType, QStringLiteral("application/json"));
    request.setTransferTimeout(kTokenTimeoutMs);
    log(QStringLiteral("token request room %1 host %2 url %3").arg(roomName, yesNo(isHost), url.toString()));
    net::Reply* reply = session().post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QObject::connect(reply, &net::Reply::finished, reply, [reply, roomName, isHost, complete] {
        reply->deleteLater();
        const int status = reply->httpStatus();
        const QByteArray data = reply->readAll();
        std::optional<QString> token;
        if (reply->error() != net::Reply::NoError && data.isEmpty()) {
            log(QStringLiteral("token request failed: ") + reply->errorString());
        } else {
            const QJsonDocument doc = QJsonDocument::fromJson(data);
            const QJsonValue t = doc.object().value(QLatin1String("data")).toObject().value(QLatin1String("token"));
            if (t.isString() && !t.toString().isEmpty())
                token = t.toString();
        }
        log(QStringLiteral("token reply room %1 host %2 status %3 token %4")
                .arg(roomName, yesNo(isHost))
                .arg(status)
                .arg(token ? QStringLiteral("present") : QStringLiteral("absent")));
        ConferaMeetManager::setMeetingToken(token);
        DispatchQueue::main().async(complete);
    });
}

bool MeetingHelper::checkRoomId(ViewController* screen, const QString& roomId, QString* trimmed)
{
    QString t = roomId;
    while (!t.isEmpty() && (t.front() == QLatin1Char(' ') || t.front() == QLatin1Char('\t')))
        t.remove(0, 1);
    while (!t.isEmpty() && (t.back() == QLatin1Char(' ') || t.back() == QLatin1Char('\t')))
        t.chop(1);
    if (!t.isEmpty()) {
        *trimmed = t;
        return true;
    }
    if (screen) {
        auto* alert
            = new AlertController(LanguageManager::sharedManager().localizedString(QStringLiteral("general_tip")),
                LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_invalid_id")));
        alert->addAction(
            AlertAction { LanguageManager::sharedManager().localizedString(QStringLiteral("general_confirm_btn")),
                AlertAction::Style::Default, {} });
        screen->presentViewController(alert, true);
    }
    return false;
}

void MeetingHelper::joinMeeting(ViewController* screen, const QString& roomId, bool isHost, bool enableCamera,
    bool enableMic, const QString& meetingName, const QString& meetingNumber)
{
    QString trimmed;
    if (!checkRoomId(screen, roomId, &trimmed))
        return;
    const QString room = sanitizeRoomName(trimmed);
    log(QStringLiteral("join room %1 host %2 camera %3 mic %4")
            .arg(room, yesNo(isHost), yesNo(enableCamera), yesNo(enableMic)));
    tokenThenStart(getOrCreateManager(), screen, room, isHost, meetingName.trimmed(), enableCamera, enableMic,
        meetingNumber.trimmed());
}

void MeetingHelper::joinMeeting(ViewController* screen, const QString& roomId, bool enableCamera, bool enableMic)
{
    joinMeeting(screen, roomId, false, enableCamera, enableMic);
}

void MeetingHelper::joinMeeting(ViewController* screen, const QString& roomId)
{
    QString trimmed;
    if (!checkRoomId(screen, roomId, &trimmed))
        return;
    const QString room = sanitizeRoomName(trimmed);
    const Identity id = identity();
    log(QStringLiteral("join room %1 user %2 name %3 avatar %4 email %5")
            .arg(room, id.user ? Log::id(id.user->user_uid()) : QString(), id.displayName, id.avatar, id.email));
    tokenThenStart(getOrCreateManager(), screen, room, false, QString(), true, true);
}

void MeetingHelper::joinMeetingAsObserver(ViewController* screen, const QString& roomId)
{
    QString trimmed;
    if (!checkRoomId(screen, roomId, &trimmed))
        return;
    const QString room = sanitizeRoomName(trimmed);
    ConferaMeetManager* manager = getOrCreateManager();
    manager->observerMode = true;
    log(QStringLiteral("join as observer room ") + room);
    tokenThenStart(manager, screen, room, false, QString(), false, false);
}

void MeetingHelper::joinVoiceRoomWithManager(
    ConferaMeetManager* manager, ViewController* screen, const QString& roomId, bool isHost)
{
    if (!manager || roomId.isEmpty())
        return;
    const QString room = sanitizeRoomName(roomId.trimmed());
    log(QStringLiteral("voice room join room %1 host %2").arg(room, yesNo(isHost)));
    tokenThenStart(manager, screen, room, isHost, QString(), false, true);
}

void MeetingHelper::quickStartMeeting(ViewController* screen, const QString& roomName)
{
    const QString room = sanitizeRoomName(roomName);
    log(QStringLiteral("quick meeting room ") + room);
    tokenThenStart(getOrCreateManager(), screen, room, false, QString(), true, true);
}

void MeetingHelper::startQuickMeeting(ViewController* screen)
{
    const QString name = getUserDisplayName(getLocalUser());
    quickStartMeeting(screen, sanitizeRoomName(name) + generateRoomId());
}

void MeetingHelper::createAndJoinMeeting(ViewController* screen, const QString& meetingSubject)
{
    const QString room = sanitizeRoomName(meetingSubject) + generateRoomId();
    log(QStringLiteral("create meeting room ") + room);
    tokenThenStart(getOrCreateManager(), screen, room, true, QString(), true, true);
    // text-check: allow (log line)
    DispatchQueue::main().after(1000, [room] { log(QStringLiteral("会议已创建 ") + room); });
}

void MeetingHelper::startGroupMeeting(ViewController* screen, const QString& groupId, const QString& groupName)
{
    const QString room = QStringLiteral("group") + sanitizeRoomName(groupId);
    log(QStringLiteral("group meeting room ") + room);
    tokenThenStart(getOrCreateManager(), screen, room, true,
        groupName + LanguageManager::sharedManager().localizedString(QStringLiteral("meeting")), true, true);
}

QString MeetingHelper::getMeetingShareLink(const QString& roomName)
{
    return state().shareServer + QLatin1Char('/') + roomName;
}

namespace {

// An alert with one text field, a cancel button and a confirm button that hands
// the field's text on.
void showInputDialog(ViewController* screen, const QString& title, const QString& message, const QString& placeholder,
    Qt::InputMethodHints hints, const QString& confirmTitle,
    std::function<void(ViewController*, const QString&)> confirmed)
{
    if (!screen)
        return;
    QPointer<ViewController> guard(screen);
    auto* alert = new AlertController(title, message);
    QLineEdit* field = alert->addTextField([&](QLineEdit* f) {
        f->setPlaceholderText(placeholder);
        f->setInputMethodHints(hints);
    });
    QPointer<QLineEdit> fieldGuard(field);
    alert->addAction(AlertAction { LanguageManager::sharedManager().localizedString(QStringLiteral("general_cancel")),
        AlertAction::Style::Cancel, {} });
    alert->addAction(AlertAction { confirmTitle, AlertAction::Style::Default, [guard, fieldGuard, confirmed] {
                                      if (guard)
                                          confirmed(guard, fieldGuard ? fieldGuard->text() : QString());
                                  } });
    screen->presentViewController(alert, true);
}

} // namespace

void MeetingHelper::showCreateMeetingDialog(ViewController* screen)
{
    showInputDialog(screen, LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_create_title")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_create_message")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_create_placeholder")),
        Qt::ImhNoAutoUppercase,
        LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_create_confirm")),
        [](ViewController* s, const QString& text) { createAndJoinMeeting(s, text); });
}

void MeetingHelper::showJoinMeetingDialog(ViewController* screen)
{
    showInputDialog(screen, LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_join_title")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_join_message")),
        LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_join_placeholder")),
        Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText,
        LanguageManager::sharedManager().localizedString(QStringLiteral("meeting_join_confirm")),
        [](ViewController* s, const QString& text) { joinMeeting(s, text); });
}
