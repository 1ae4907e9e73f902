#include "VoiceRoomChat.h"

#include "ClockDelay.h"
#include "VoiceRoomPageState.h"
#include "os/Clock.h"
#include "shell/AppStrings.h"
#include "ui/TextLimit.h"

#include <QRegularExpression>
#include <algorithm>

namespace voiceroom {

QString friendlyNetworkError(const QString& error, const QString& fallback)
{
    const QString lower = error.toLower();
    if (lower.contains(QLatin1String("timeoutexception"))
        || lower.contains(QLatin1String("timed out"))
        // text-check: allow (matched against the wording of failures, not shown)
        || error.contains(QStringLiteral("超时")))
        return shell::S().text(QStringLiteral("voiceroom.b.networkWeak"));
    static const char* const kBroken[]
        = { "socketexception", "handshakeexception", "failed host lookup", "connection closed", "connection reset",
              "connection refused", "network is unreachable", "software caused connection abort" };
    for (const char* pattern : kBroken)
        if (lower.contains(QLatin1String(pattern)))
            return shell::S().text(QStringLiteral("voiceroom.b.networkFailed"));
    static const QRegularExpression kLeading(QStringLiteral("^Exception:\\s*"));
    QString rest = error;
    rest.remove(kLeading);
    rest = rest.trimmed();
    return rest.isEmpty() ? fallback : rest;
}

ChatLineLook chatLineLook(const VoiceRoomMessage& message, const std::optional<VoiceRoomSnapshot>& snapshot)
{
    ChatLineLook look;
    look.system = message.userId == QLatin1String("system");
    look.name = message.nickname.isEmpty() ? message.userId : message.nickname;
    if (snapshot && !message.userId.isEmpty() && message.userId == snapshot->hostId)
        look.role = ChatRole::Host;
    else if (snapshot && std::any_of(snapshot->seats.begin(), snapshot->seats.end(), [&](const VoiceRoomSeat& seat) {
                 return seat.userId == message.userId;
             }))
        look.role = ChatRole::Seated;
    return look;
}

double noticeOpacity(qint64 createdAt, qint64 now)
{
    const double remaining = double(std::clamp<qint64>(createdAt + 5000 - now, 0, 5000)) / 5000.0;
    return remaining < 0.3 ? remaining : 1.0;
}

VoiceRoomChat::VoiceRoomChat(VoiceRoomPageState* page, QObject* parent)
    : QObject(parent)
    , page_(page)
{
}

bool VoiceRoomChat::mutedForAudience() const
{
    if (!page_ || page_->_isHost())
        return false;
    return (page_->_snapshot && page_->_snapshot->chatMuted) || page_->_stoppedByHost;
}

QString VoiceRoomChat::blockedText() const
{
    return shell::S().text(page_ && page_->_stoppedByHost ? QStringLiteral("voiceroom.b.chatLiveEnded")
                                                          : QStringLiteral("voiceroom.b.chatMuted"));
}

void VoiceRoomChat::tell(const QString& text)
{
    if (page_)
        emit page_->message(text);
}

bool VoiceRoomChat::activateComposer()
{
    if (mutedForAudience()) {
        tell(blockedText());
        return false;
    }
    composerOpen_ = true;
    emit changed();
    return true;
}

void VoiceRoomChat::dismissComposer()
{
    if (!composerOpen_)
        return;
    composerOpen_ = false;
    emit changed();
}

void VoiceRoomChat::setText(const QString& text)
{
    // One line, at most 120 characters.
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line = TextLimit::cut(line, kMaxLength);
    if (line == text_)
        return;
    text_ = line;
    emit changed();
}

QCoro::Task<void> VoiceRoomChat::sendMessage()
{
    QPointer<VoiceRoomChat> self(this);
    const QString content = text_.trimmed();
    if (content.isEmpty() || !page_ || page_->meetingId().isEmpty() || sending_)
        co_return;
    if (mutedForAudience()) {
        tell(blockedText());
        co_return;
    }
    QPointer<VoiceRoomPageState> page = page_;
    sending_ = true;
    emit changed();
    const std::optional<std::optional<MeetingError>> answer = co_await withinTime(
        page->api().sendVoiceRoomMessage(page->meetingId(), page->_myId(), page->nickname(), page->avatar(), content),
        kSendTimeoutMs);
    if (!self)
        co_return;
    sending_ = false;
    if (!page || !page->mounted()) {
        emit changed();
        co_return;
    }
    const QString fallback = shell::S().text(QStringLiteral("voiceroom.b.commentFailed"));
    if (!answer) {
        tell(friendlyNetworkError(shell::S().text(QStringLiteral("voiceroom.b.sendTimeout")), fallback));
        emit changed();
        co_return;
    }
    if (answer->has_value()) {
        tell(friendlyNetworkError((*answer)->message, fallback));
        emit changed();
        co_return;
    }
    text_.clear();
    composerOpen_ = false;
    emit changed();
    co_await page->_loadSnapshot();
    if (!self || !page)
        co_return;
    emit page->scrollChatRequested(true);
    emit changed();
}

} // namespace voiceroom
