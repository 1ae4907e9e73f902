#pragma once
// Drives the short-video player's picture, play button, progress bar, slider
// and time labels over the media player: play from the start, resume, pause,
// stop, seek by the slider, a time observation every second, and the end of
// play. The completion hears whether playback ended in an error. The screen
// owns it; the views are the screen's. Main thread only.
#include "os/Timer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class HWVideoProgress;
class PlayerItem;
class QLabel;
class QPushButton;
class QSlider;

class VideoPlayWrapper : public QObject {
    Q_OBJECT
public:
    static constexpr int kObserveMs = 1000;

    VideoPlayWrapper(QLabel* viewVideo, QPushButton* btnPlay, HWVideoProgress* progressPlaying,
        QLabel* lbCurrentVideoTime, QLabel* lbTotalVideoTime, qint64 videoDuration,
        std::function<void(bool error)> completion, QObject* parent = nullptr);
    ~VideoPlayWrapper() override;

    void initGUI();
    void initPlay(const QString& filePath);
    void doPlay();
    void doResume();
    void doPause();
    void doStop();
    void playBtnOnClick();
    bool isPlaying() const;
    bool isPlayedComplete() const;
    void seekTo(qint64 seconds);
    double currentPosition() const;
    qint64 totalDuration() const { return time_; }
    QSlider* progressSlider() const { return progressSlider_; }
    PlayerItem* player() const { return player_.get(); }

    void addObserversAndNotification();
    void removeObserversAndNotification();

    static QString strWithTime(qint64 seconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupProgressSlider();
    void progressSliderTouchUp();
    bool beforePlayingCheck();
    void observeTime();
    void playingFinished();
    void playingFinishedWithError();

    QPointer<QLabel> viewVideo_;
    QPointer<QPushButton> btnPlay_;
    QPointer<HWVideoProgress> progressPlaying_;
    QPointer<QLabel> lbCurrentVideoTime_;
    QPointer<QLabel> lbTotalVideoTime_;
    QSlider* progressSlider_ = nullptr;
    qint64 time_ = 0;
    std::function<void(bool)> mPlayCompletetion_;
    std::unique_ptr<PlayerItem> player_;
    QString videoFilePath_;
    Timer playerTimeObserver_;
    QList<QMetaObject::Connection> observations_;
    bool hasInitPlay_ = false;
    bool ended_ = false;
};
