#pragma once
// An RTMP client connection over librtmp. It connects (TCP, handshake and the
// "connect" command) on a thread of its own and reports what happens as status
// events whose data map carries the RTMP status "code":
// "NetConnection.Connect.Success", "NetConnection.Connect.Failed" and
// "NetConnection.Connect.Closed" (closed by either side). Listeners are called
// on the connection's thread. Streams made on the connection publish through
// it (RtmpStream). Create, connect and close on the main thread; destroying a
// connection never waits for its thread, which may be inside a connect.
//
// Push addresses carry the stream key: neither this class nor librtmp (whose
// own log is silenced) ever writes them to the log.
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace rtmp {

struct RtmpStatusEvent {
    static constexpr const char* kRtmpStatus = "rtmpStatus";
    QString type = QString::fromLatin1(kRtmpStatus);
    QVariantMap data;
};

class ConnectionCore;

class RtmpConnection : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kConnectSuccess = "NetConnection.Connect.Success";
    static constexpr const char* kConnectFailed = "NetConnection.Connect.Failed";
    static constexpr const char* kConnectClosed = "NetConnection.Connect.Closed";

    using Listener = std::function<void(const RtmpStatusEvent& event)>;

    explicit RtmpConnection(QObject* parent = nullptr);
    ~RtmpConnection() override;

    // Connects to "rtmp://host[:port]/app[/instance]"; ends an earlier connection first.
    void connect(const QString& url);
    // Closes the connection (and what it publishes); harmless while idle.
    void close();
    // Whether the last connect succeeded and nothing closed it since.
    bool isConnected() const;

    int addEventListener(Listener listener);
    void removeEventListener(int handle);

    // For RtmpStream.
    std::shared_ptr<ConnectionCore> core() const { return core_; }

private:
    std::shared_ptr<ConnectionCore> core_;
};

} // namespace rtmp
