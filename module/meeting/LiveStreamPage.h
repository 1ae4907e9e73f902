#pragma once
// The host's in-app page for pushing a live stream to an RTMP address: the
// native host publishes the camera and microphone; this page starts and
// stops it over the meeting channel, chooses the camera and the microphone,
// follows the publisher's events and shows the state, the bitrate and the
// time on air. Leaving the page does not stop the push; only the confirmed
// stop does. Main thread only.
#include "meeting/LiveStreamModel.h"
#include "os/Timer.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

class QAbstractAnimation;
class QLabel;
class QPushButton;

namespace meeting {

class LiveStreamPage : public QWidget {
public:
    LiveStreamPage(QString rtmpUrl, QString title, QWidget* parent = nullptr);
    ~LiveStreamPage() override;

    const LiveStreamModel& model() const { return model_; }

private:
    void build();
    void render();
    void onEvent(const QVariant& event);
    QCoro::Task<void> _startLive();
    QCoro::Task<void> _confirmStop();
    QCoro::Task<void> _stopLive();
    // Sends the publisher's call for a switch the user turned while live; when
    // it is refused, undo turns the switch back and failedKey's text is shown.
    QCoro::Task<void> toggle(QString method, std::function<void()> undo, const char* failedKey);
    void leave();
    QString t(const char* key) const;

    const QString rtmpUrl_;
    const QString title_;
    shell::EngineRef engine_;
    LiveStreamModel model_;
    Timer elapsedTimer_;
    bool listening_ = false;

    QPushButton* close_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* badge_ = nullptr;
    QLabel* pulseDot_ = nullptr;
    QAbstractAnimation* pulse_ = nullptr;
    QLabel* camera_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* pushLabel_ = nullptr;
    QLabel* pushUrl_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* cameraCard_ = nullptr;
    QPushButton* micCard_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* spinner_ = nullptr;
};

} // namespace meeting
