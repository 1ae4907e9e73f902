#pragma once
// Native HLS watching for a screen host: plays an HLS address full screen in
// the system player with a close button and a "LIVE" label over it, logs the
// item's observations and explains playback failures in an alert ("直播加载失败").
// The meeting host and the mine host each have one; they differ in their log
// tag and in the texts of the alert. Main thread only.
#include "meeting/live/PlayerItem.h"
#include "meeting/live/VideoPlayerViewController.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ViewController;
class QLabel;
class QToolButton;

class LiveHlsWatcher : public QObject {
    Q_OBJECT
public:
    enum class Texts { Meeting, Mine };

    // The error a cleartext address outside "live.cleartextHlsHosts" fails with.
    static constexpr qint64 kCleartextRefused = -1022;

    LiveHlsWatcher(ViewController* host, QString logTag, Texts texts, QObject* parent = nullptr);
    ~LiveHlsWatcher() override;

    void watchLiveStreamNative(const QString& hlsUrl, const QString& title);
    void setupHlsOverlayForPlayerController(VideoPlayerViewController* player, const QString& title);
    void dismissHlsPlayerOverlay();
    void hlsPlayerItemFailed(const PlayerError& error);
    void hlsPlayerItemDidEnd();
    void showHlsErrorAlert(const PlayerError& error);

    // The alert's message for an error.
    QString hlsErrorMessage(const PlayerError& error) const;
    // "LIVE  <title>", or "LIVE" for an empty title.
    static QString liveLabelText(const QString& title);
    // Whether an http (not https) address of this host may be played.
    static bool cleartextAllowed(const QString& host);

    // The player this watcher presented last, while it is on screen.
    VideoPlayerViewController* player() const { return player_; }

private:
    void observe(PlayerItem* item);
    ViewController* presenter() const;

    QPointer<ViewController> host_;
    QString tag_;
    Texts texts_;
    QPointer<VideoPlayerViewController> player_;
};
