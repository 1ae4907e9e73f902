#pragma once
// How far a listener's stream runs behind the live room, measured once per
// player from the stream's playlist: (segments + 1.5) × target duration,
// kept within 3..30 s. A master playlist is followed to its first variant.
// Room events for listeners wait this long so that they match what is heard.
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

namespace voiceroom {

class VoiceRoomPageState;

struct HlsDelayReading {
    int segments = 0;
    double targetDuration = 3.0;
    qint64 delayMs = 0;
};

// None for a playlist without segments.
std::optional<HlsDelayReading> hlsDelayFromPlaylist(const QString& text);
bool isMasterPlaylist(const QString& text);
// The first variant of a master playlist, resolved against its address.
std::optional<QUrl> hlsVariantUrl(const QUrl& playlist, const QString& text);

// Measures once (the page's _hlsDelayMeasured is set first) and stores the
// result in the page's _hlsDelayMs; any failure keeps the current value.
QCoro::Task<void> measureHlsDelayFromM3u8(QPointer<VoiceRoomPageState> page, QString url);

} // namespace voiceroom
