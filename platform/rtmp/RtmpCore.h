#pragma once
// Inside the RTMP layer: the parts of a connection and its stream that live on
// the connection's own thread, where every librtmp call is made.
#include "rtmp/RtmpCodecSettings.h"
#include "rtmp/RtmpConnection.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QThread>
#include <atomic>
#include <map>
#include <memory>

struct RTMP;
class QTimer;

namespace rtmp {

class FlvEncoder;
class StreamCore;

// Owned jointly by the connection, its streams and the work queued for its
// thread. The thread may be stuck in a connect for the whole time-out when the
// connection goes: it is never waited for, but finishes on its own and keeps
// the core alive until it has.
class ConnectionCore : public std::enable_shared_from_this<ConnectionCore> {
public:
    ConnectionCore();
    ~ConnectionCore();

    // Runs work on the connection's thread, in order; nothing once shut down.
    void post(std::function<void()> work);
    // Stops listeners at once, then the thread once the queued work ran and
    // the connection is closed there. Returns without waiting for the thread.
    void shutdown();
    bool isShutDown() const { return stopping_; }

    int addListener(RtmpConnection::Listener listener);
    void removeListener(int handle);
    bool isConnected() const { return connected_; }

    // On the connection's thread.
    void connectTo(const QByteArray& url);
    void closeConnection(bool report);
    void publish(StreamCore* stream, const QByteArray& name);
    // The stream stops publishing; the connection stays.
    void unpublish(StreamCore* stream);
    bool write(const QByteArray& flv);

private:
    void emitStatus(const char* code);
    void poll();

    // Both go by themselves once the thread has finished.
    QThread* thread_ = nullptr;
    QObject* context_ = nullptr;
    std::atomic<bool> stopping_ = false;
    QMutex mutex_;
    std::map<int, std::shared_ptr<RtmpConnection::Listener>> listeners_;
    int nextListener_ = 1;
    std::atomic<bool> connected_ = false;

    // Connection thread only.
    RTMP* rtmp_ = nullptr;
    // librtmp keeps pointers into these.
    QByteArray url_;
    QByteArray name_;
    QTimer* pollTimer_ = nullptr;
    StreamCore* publisher_ = nullptr;
};

// A stream's encoding side: holds the newest camera picture and the microphone's
// samples, and once publishing encodes them at the stream's frame rate.
class StreamCore {
public:
    StreamCore();
    ~StreamCore();

    // Any thread: the settings and device state the next encoded frame uses.
    void setSettings(const VideoCodecSettings& video, const AudioCodecSettings& audio);
    void setMirrored(bool mirrored) { mirrored_ = mirrored; }

    // Connection thread.
    void setFrame(const QImage& frame);
    void addSamples(const QByteArray& pcm, int rate, int channels);
    bool startPublishing(ConnectionCore* connection);
    void stopPublishing();
    bool isPublishing() const { return encoder_ != nullptr; }

    // The frames a camera may have in flight to the connection's thread.
    std::atomic<int> framesInFlight = 0;

private:
    void tick();

    QMutex settingsMutex_;
    VideoCodecSettings video_;
    AudioCodecSettings audio_;
    std::atomic<bool> mirrored_ = false;

    QImage frame_;
    ConnectionCore* connection_ = nullptr;
    std::unique_ptr<FlvEncoder> encoder_;
    QTimer* timer_ = nullptr;
    QElapsedTimer clock_;
};

} // namespace rtmp
