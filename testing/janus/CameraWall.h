#pragma once
// The picture of a video room for its live push: every camera that
// publishes in the room, side by side in a grid (one fills the picture), and
// black while none does. The room's publishers are looked at every second;
// each camera comes from a forward of the media server (VP8 over SRTP with a
// key of its own, to a loopback port) that an ffmpeg of its own decodes. The
// forwards are made with the operator's key and the room's secret and end
// with the wall, or by themselves when their camera leaves. Main thread only.
#include "SrtpInput.h"

#include <QImage>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

namespace janusserver {

class CameraWall : public QObject {
    Q_OBJECT
public:
    CameraWall(QString httpUrl, QString adminKey, qint64 room, QString secret, QObject* parent = nullptr);
    ~CameraWall() override;

    // The size of the wall's picture, and of every frame it gives.
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kFramesPerSecond = 15;

    // Starts looking at the room; `frame` is given the wall's picture
    // (kWidth x kHeight, RGB888) kFramesPerSecond times a second.
    void start(std::function<void(const QImage&)> frame);
    void stop();
    // The cameras whose pictures are on the wall now.
    int cameraCount() const;

private:
    struct Camera {
        SrtpInput input;
        std::unique_ptr<QProcess> decoder;
        QByteArray pending;
        QImage latest;
        QList<qint64> streams; // the forward's ids on the media server
    };
    void lookAtRoom();
    bool addCamera(qint64 publisher);
    void dropCamera(qint64 publisher, bool endForward);
    QImage compose() const;

    QString httpUrl_;
    QString adminKey_;
    qint64 room_ = 0;
    QString secret_;
    QTemporaryDir dir_;
    std::map<qint64, Camera> cameras_; // by publisher id, which orders the grid
    QTimer look_;
    QTimer tick_;
    std::function<void(const QImage&)> frame_;
};

} // namespace janusserver
