#pragma once
// The full-screen in-app viewer of a meeting's live stream: plays the HLS
// address through the platform's media player and shows whether the stream
// is connecting, entering, buffering, ended or failed; the viewer zooms
// (buttons, slider, pinch), turns the picture a quarter, fits or fills the
// screen, and hides or shows the controls with a tap. Main thread only.
#include "meeting/LiveStreamPlayerModel.h"
#include "os/Timer.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPainter;
class QPushButton;
class QSlider;

namespace media {
class MediaPlayer;
}

namespace meeting {

class LiveStreamPlayer : public QWidget {
public:
    LiveStreamPlayer(QString url, QString title, QWidget* parent = nullptr);
    ~LiveStreamPlayer() override;

    const LiveStreamPlayerModel& model() const { return model_; }
    PlayerValue value() const;
    // A new address starts over (the same one changes nothing).
    void setUrl(const QString& url);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void build();
    void render();
    void layoutPicture();
    void onFrame(const QImage& frame);
    friend class PlayerCanvas;
    void paintPicture(QPainter& painter, const QSize& area) const;
    void placeOverlays();
    QCoro::Task<void> _initPlayer();
    void disposeController();
    void _handleControllerUpdated();
    void reload();
    QString t(const char* key) const;

    QString url_;
    const QString title_;
    shell::EngineRef engine_;
    LiveStreamPlayerModel model_;
    Timer firstFrameTimer_;
    quint64 round_ = 0;
    double zoomAtGestureStart_ = 1.0;

    media::MediaPlayer* controller_ = nullptr;
    QWidget* view_ = nullptr;
    QImage frame_;
    QSize nativeSize_;

    QWidget* top_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* orientation_ = nullptr;
    QPushButton* rotate_ = nullptr;
    QPushButton* fit_ = nullptr;
    QWidget* bottom_ = nullptr;
    QWidget* zoomPanel_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* fitPill_ = nullptr;
    QLabel* sourcePill_ = nullptr;
    QLabel* zoomPill_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QPushButton* zoomPanelButton_ = nullptr;
    QPushButton* zoomIn_ = nullptr;
    QWidget* entering_ = nullptr;
    QWidget* buffering_ = nullptr;
    QWidget* ended_ = nullptr;
    QWidget* error_ = nullptr;
    QLabel* errorText_ = nullptr;
    QWidget* connecting_ = nullptr;
};

} // namespace meeting
