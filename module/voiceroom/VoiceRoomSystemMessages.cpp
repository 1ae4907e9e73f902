// Floating notices and chat system lines of VoiceRoomPageState.
#include "VoiceRoomPageState.h"
#include "os/Clock.h"
#include "os/JsonRead.h"
#include "shell/AppStrings.h"

#include <QJsonObject>

namespace voiceroom {
namespace {

constexpr qint64 kNoticeLifetimeMs = 5000;
constexpr int kMaxNotices = 3;

} // namespace

QString VoiceRoomPageState::systemActionFor(const QString& event, const QJsonValue& payload)
{
    if (event == QLatin1String("listener_joined"))
        return shell::S().text(QStringLiteral("voiceroom.joinedRoom"));
    if (event == QLatin1String("listener_left"))
        return shell::S().text(QStringLiteral("voiceroom.leftRoom"));
    if (event == QLatin1String("seat_changed")) {
        const QString action = JsonRead::text(payload.toObject().value(QStringLiteral("action"))).value_or(QString());
        if (action == QLatin1String("joined") || action == QLatin1String("approved"))
            return shell::S().text(QStringLiteral("voiceroom.tookMic"));
        if (action == QLatin1String("left"))
            return shell::S().text(QStringLiteral("voiceroom.leftMic"));
    }
    return {};
}

void VoiceRoomPageState::_injectSystemMessage(const QString& event, const QJsonValue& payload)
{
    const QJsonObject p = payload.toObject();
    const QString uid = JsonRead::text(p.value(QStringLiteral("userId"))).value_or(QString());
    if (uid.isEmpty())
        return;
    QString name = JsonRead::text(p.value(QStringLiteral("nickname"))).value_or(QString());
    const QString action = systemActionFor(event, payload);
    if (action.isEmpty())
        return;
    if (name.isEmpty())
        name = _tryResolveNicknameStrict(uid).value_or(QString());
    if (!name.isEmpty())
        _appendSystemMessage(uid, name, action);
    else
        _scheduleDeferredSystemMessage(uid, action);
}

void VoiceRoomPageState::_scheduleDeferredSystemMessage(const QString& userId, const QString& action)
{
    // The reload the event asked for brings the name in; look twice, then give up.
    auto tryAgain = std::make_shared<std::function<void(QList<qint64>)>>();
    *tryAgain = [this, userId, action, weak = std::weak_ptr(tryAgain)](QList<qint64> delays) {
        if (delays.isEmpty())
            return;
        const qint64 delay = delays.takeFirst();
        auto again = weak.lock();
        afterDelay(delay, [this, userId, action, delays, again] {
            if (const std::optional<QString> name = _tryResolveNicknameStrict(userId)) {
                _appendSystemMessage(userId, *name, action);
                return;
            }
            if (again)
                (*again)(delays);
        });
    };
    (*tryAgain)({ 1500, 3000 });
}

VoiceRoomMessage VoiceRoomPageState::localLine(
    const QString& userId, const QString& nickname, const QString& avatar, const QString& content)
{
    VoiceRoomMessage line;
    line.id = _nextLocalMessageId--;
    line.userId = userId;
    line.nickname = nickname;
    line.avatar = avatar;
    line.content = content;
    line.createdAt = Clock::current().nowMs();
    return line;
}

void VoiceRoomPageState::recordNotice(VoiceRoomMessage notice, bool userNotice)
{
    if (!_systemNotices.isEmpty()) {
        const VoiceRoomMessage& newest = _systemNotices.last();
        const bool sameSource = !userNotice || newest.userId == notice.userId;
        if (sameSource && newest.content == notice.content && notice.createdAt - newest.createdAt < kNoticeLifetimeMs)
            return;
    }
    notice.id = _nextLocalMessageId--;
    _systemNotices.append(notice);
    while (_systemNotices.size() > kMaxNotices)
        _systemNotices.removeFirst();
    rebuild();
    _startSystemMsgCleanupTimer();
}

void VoiceRoomPageState::_appendSystemMessage(const QString& userId, const QString& nickname, const QString& action)
{
    if (!mounted_)
        return;
    VoiceRoomMessage notice;
    notice.userId = userId;
    notice.nickname = nickname;
    notice.avatar = _resolveAvatarUrl(userId);
    notice.content = nickname + QLatin1Char(' ') + action;
    notice.createdAt = Clock::current().nowMs();
    recordNotice(notice, true);
}

void VoiceRoomPageState::_pushOverlaySystemMessage(const QString& text)
{
    if (!mounted_)
        return;
    VoiceRoomMessage notice;
    notice.userId = QStringLiteral("system");
    notice.content = text;
    notice.createdAt = Clock::current().nowMs();
    recordNotice(notice, false);
}

void VoiceRoomPageState::_startSystemMsgCleanupTimer()
{
    systemNoticeCleanupTimer_.setCallback([this] {
        if (!mounted_) {
            systemNoticeCleanupTimer_.stop();
            return;
        }
        const qint64 now = Clock::current().nowMs();
        const auto removed = _systemNotices.removeIf(
            [now](const VoiceRoomMessage& notice) { return now - notice.createdAt > kNoticeLifetimeMs; });
        if (removed > 0)
            rebuild();
        if (_systemNotices.isEmpty())
            systemNoticeCleanupTimer_.stop();
    });
    systemNoticeCleanupTimer_.start(1000, true);
}

void VoiceRoomPageState::_addChatSystemMessage(const QString& text)
{
    if (!_snapshot || !mounted_)
        return;
    QList<VoiceRoomMessage> messages = _snapshot->messages;
    messages.append(localLine(QStringLiteral("system"), QString(), QString(), text));
    _snapshot = _snapshot->copyWith(std::nullopt, messages);
    rebuild();
    emit scrollChatRequested(true);
}

} // namespace voiceroom
