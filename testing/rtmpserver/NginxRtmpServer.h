#pragma once
// A real RTMP server on loopback for tests: nginx with the RTMP module, started
// with a configuration of its own in a temporary folder, on free ports. The
// application "live" accepts pushes and writes each stream as HLS into the
// folder, which an HTTP server block of the same nginx serves under "/hls/",
// with the RTMP module's statistics (its streams and their clients, in XML)
// under "/stat" and the count of the HTTP requests it answered under
// "/requests".
// Neither nginx's access log nor this class logs push addresses or keys.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace rtmpserver {

class NginxRtmpServer {
public:
    NginxRtmpServer();
    ~NginxRtmpServer();

    // Whether nginx and its RTMP module are installed; why not, when not.
    static bool isAvailable(QString* why = nullptr);

    // Where nginx tells that a push ended (its RTMP module's end-of-publish
    // notice, a form POST naming the stream), as the operator's media server
    // tells its meeting server. Set before start; none when empty.
    void setPublishDoneUrl(const QString& url) { publishDoneUrl_ = url; }

    // Starts nginx and waits until both ports accept connections.
    bool start(QString* error = nullptr);
    void stop();
    bool isRunning() const;

    quint16 rtmpPort() const { return rtmpPort_; }
    quint16 httpPort() const { return httpPort_; }
    // "rtmp://127.0.0.1:<port>/live/<key>".
    QString pushUrl(const QString& key) const;
    // "http://127.0.0.1:<port>/hls/<key>.m3u8".
    QString hlsUrl(const QString& key) const;
    QString hlsDir() const;
    // Whether nginx has written the stream's playlist with at least one segment.
    bool hasPlaylist(const QString& key) const;
    // nginx's error log, for a failing test's message.
    QString errorLog() const;

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> nginx_;
    quint16 rtmpPort_ = 0;
    quint16 httpPort_ = 0;
    QString publishDoneUrl_;
};

} // namespace rtmpserver
