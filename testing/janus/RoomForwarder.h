#pragma once
// A live push of one audio bridge room: the bridge forwards the room's mix as
// Opus SRTP, with a key of the forward's own, to a loopback port where ffmpeg
// listens (and takes nothing that key did not sign), transcodes it to AAC and
// pushes it as FLV to an RTMP address of this machine. The bridge forwards
// silence while nobody speaks, so the push never stalls. Its picture is a
// still black one, or, with the room's cameras asked for, the video room of
// the same id and secret as the wall of its cameras (CameraWall). The
// forwards are made with the operator's key and the room's secret; ffmpeg
// ends with stop(), with the forwarder, or with this process however it
// ends. Main thread only.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace janusserver {

class CameraWall;

class RoomForwarder {
public:
    RoomForwarder(QString httpUrl, QString adminKey, qint64 room, QString secret);
    ~RoomForwarder();
    RoomForwarder(const RoomForwarder&) = delete;
    RoomForwarder& operator=(const RoomForwarder&) = delete;

    // Whether an address is one the push may go to: rtmp:// to a loopback host.
    static bool isLoopbackPush(const QString& rtmpUrl);

    // Whether the push's picture is the room's cameras (set before start).
    void setCameras(bool on) { cameras_ = on; }
    bool hasCameras() const { return cameras_; }
    // The wall of the room's cameras while a push with them runs, else null.
    const CameraWall* cameraWall() const { return wall_.get(); }

    // Starts ffmpeg and the bridge's forward; false with why (nothing is left running).
    bool start(const QString& rtmpUrl, QString* why = nullptr);
    // Ends the forward and ffmpeg; returns when ffmpeg has ended.
    void stop();
    bool isRunning() const;
    qint64 room() const { return room_; }
    QString pushUrl() const { return pushUrl_; }
    // The loopback port ffmpeg reads the room's mix on while it runs, else 0.
    quint16 port() const { return port_; }
    // ffmpeg's process id while it runs, else 0.
    qint64 processId() const { return ffmpeg_ ? ffmpeg_->processId() : 0; }

private:
    QString httpUrl_;
    QString adminKey_;
    qint64 room_ = 0;
    QString secret_;
    QString pushUrl_;
    qint64 streamId_ = 0;
    quint16 port_ = 0;
    bool cameras_ = false;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> ffmpeg_;
    std::unique_ptr<CameraWall> wall_;
};

} // namespace janusserver
