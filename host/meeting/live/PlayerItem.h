#pragma once
// The system player's item for one address, over the media layer's player:
// its "status" (unknown, ready to play, failed with an error), whether
// playback is likely to keep up, how far it has loaded, and the
// failed-to-play-to-end and played-to-end notices. Errors carry the phone's
// codes: -12938 for an address the server does not have (HTTP 404), -1100 for
// a missing file, -1009 without a network, -1004 for a refused connection,
// -11800 for anything else. Main thread only.
#include "media/MediaPlayer.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace net {
class AccessManager;
}

struct PlayerError {
    qint64 code = 0;
    QString domain;
    QString description;
    QString details;
    bool isNull() const { return code == 0; }
};

class PlayerItem : public QObject {
    Q_OBJECT
public:
    enum class Status { Unknown, ReadyToPlay, Failed };

    explicit PlayerItem(const QUrl& url, QObject* parent = nullptr);
    ~PlayerItem() override;

    QUrl url() const { return url_; }
    Status status() const { return status_; }
    PlayerError error() const { return error_; }
    bool isPlaybackLikelyToKeepUp() const { return likelyToKeepUp_; }
    double loadedSeconds() const;

    // The player of the item: volume, play, pause.
    void setVolume(float volume);
    float volume() const { return volume_; }
    void play();
    void pause();
    bool isPlaying() const;
    // Its pictures arrive on the player's frameReady.
    media::MediaPlayer* mediaPlayer() const { return player_; }

    // The phone's error for a player failure.
    static PlayerError errorFor(media::MediaPlayer::Error error, const QString& text);

signals:
    void statusChanged(PlayerItem::Status now, PlayerItem::Status before);
    void playbackLikelyToKeepUpChanged(bool likely);
    void loadedTimeRangesChanged(double endSeconds);
    void failedToPlayToEnd(const PlayerError& error);
    void didPlayToEnd();

private:
    static constexpr int kProbeTimeoutMs = 5000;
    void setStatus(Status status);
    void fail(const PlayerError& error);
    void probe(const QString& text);

    QUrl url_;
    media::MediaPlayer* player_;
    float volume_ = 1.0f;
    net::AccessManager* network_ = nullptr;
    Status status_ = Status::Unknown;
    PlayerError error_;
    bool likelyToKeepUp_ = false;
    bool failing_ = false;
};
