#pragma once
// The room's chat, without widgets: who may write, the composer's state and
// the sending of a comment, how a chat line and a floating notice look. The
// chat overlay and the composer (VoiceRoomChatView) draw from it; messages
// for a snack bar go out through the page state's message().
#include "meeting/api/VoiceRoomRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <optional>

namespace voiceroom {

class VoiceRoomPageState;

// One user sentence for a failed request: time-outs and broken connections
// get their own sentence, anything else its own text without a leading
// "Exception:", or the fallback when nothing is left.
QString friendlyNetworkError(const QString& error, const QString& fallback);

enum class ChatRole { Host, Seated, Audience };

struct ChatLineLook {
    bool system = false;
    QString name; // the nickname, else the user id
    ChatRole role = ChatRole::Audience;
};
ChatLineLook chatLineLook(const VoiceRoomMessage& message, const std::optional<VoiceRoomSnapshot>& snapshot);

// A notice is fully shown for 3.5 s, then fades out over its last 1.5 s.
double noticeOpacity(qint64 createdAt, qint64 now);

class VoiceRoomChat : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 120;
    static constexpr qint64 kSendTimeoutMs = 8000;

    explicit VoiceRoomChat(VoiceRoomPageState* page, QObject* parent = nullptr);

    // The room's chat is muted, or the live has ended, and the user is not the host.
    bool mutedForAudience() const;
    // Opens the composer; false (and a message) when the user may not write.
    bool activateComposer();
    void dismissComposer();
    QCoro::Task<void> sendMessage();

    QString text() const { return text_; }
    void setText(const QString& text);
    bool composerOpen() const { return composerOpen_; }
    bool sending() const { return sending_; }
    VoiceRoomPageState* page() const { return page_; }

signals:
    void changed();

private:
    QString blockedText() const;
    void tell(const QString& text);

    QPointer<VoiceRoomPageState> page_;
    QString text_;
    bool composerOpen_ = false;
    bool sending_ = false;
};

} // namespace voiceroom
