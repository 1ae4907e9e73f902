#include "NginxRtmpServer.h"

#include "LoopbackTools.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace rtmpserver {
namespace {

const QString kModule = QStringLiteral("/usr/lib/nginx/modules/ngx_rtmp_module.so");
constexpr int kStartTimeoutMs = 5000;

QString nginxBinary()
{
    QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(
            QStringLiteral("nginx"), { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin") });
    return found;
}

} // namespace

NginxRtmpServer::NginxRtmpServer() = default;

NginxRtmpServer::~NginxRtmpServer()
{
    stop();
}

bool NginxRtmpServer::isAvailable(QString* why)
{
    if (nginxBinary().isEmpty()) {
        if (why)
            *why = QStringLiteral("nginx is not installed (scripts/install-deps installs it)");
        return false;
    }
    if (!QFileInfo::exists(kModule)) {
        if (why)
            *why = QStringLiteral("nginx's RTMP module is not installed (libnginx-mod-rtmp)");
        return false;
    }
    return true;
}

bool NginxRtmpServer::start(QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    QString why;
    if (!isAvailable(&why))
        return fail(why);
    if (!dir_.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QString root = dir_.path();
    for (const char* sub : { "hls", "logs", "temp" })
        QDir(root).mkpath(QString::fromLatin1(sub));
    // A port may be taken between the probe and nginx's bind: try a few pairs.
    for (int attempt = 0; attempt < 3; ++attempt) {
        rtmpPort_ = loopback::freePort();
        httpPort_ = loopback::freePort();
        if (!rtmpPort_ || !httpPort_ || rtmpPort_ == httpPort_)
            continue;
        const QString temp = root + QStringLiteral("/temp");
        const QString config = QStringLiteral(R"(daemon off;
master_process off;
worker_processes 1;
pid %1/nginx.pid;
error_log %1/logs/error.log warn;
load_module %2;
events { worker_connections 64; }
rtmp {
    # Else the live module writes the system's access log, which only root may.
    access_log off;
    server {
        listen 127.0.0.1:%3;
        chunk_size 4096;
        application live {
            live on;
            record off;
            hls on;
            hls_path %1/hls;
            # Half-second segments, cut at the first key picture after half
            # a second (the room's pushes send one every quarter): a listener
            # then plays a second behind what the room's mix pushed, and
            # learns of each new segment within half a second. The playlist's
            # target duration, a whole number of seconds the server rounds
            # from the longest segment, is then 1, never 0. Three seconds of
            # them: a listener's reckoning of its delay (the segments listed
            # times the target duration) stays what it was with whole-second
            # segments over six.
            hls_fragment 500ms;
            hls_playlist_length 3s;
            hls_cleanup on;
%6
        }
    }
}
http {
    access_log off;
    client_body_temp_path %4/body;
    proxy_temp_path %4/proxy;
    fastcgi_temp_path %4/fastcgi;
    uwsgi_temp_path %4/uwsgi;
    scgi_temp_path %4/scgi;
    types {
        application/vnd.apple.mpegurl m3u8;
        video/mp2t ts;
    }
    server {
        listen 127.0.0.1:%5;
        location /hls/ {
            alias %1/hls/;
            add_header Cache-Control no-cache;
        }
        # Who publishes and who plays, for a test that looks from outside.
        location /stat {
            rtmp_stat all;
        }
        # How many requests this server has answered, this one included.
        location = /requests {
            stub_status;
        }
    }
}
)")
                                   .arg(root, kModule, QString::number(rtmpPort_), temp, QString::number(httpPort_),
                                       publishDoneUrl_.isEmpty()
                                           ? QString()
                                           : QStringLiteral("            on_publish_done %1;").arg(publishDoneUrl_));
        QFile file(root + QStringLiteral("/nginx.conf"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config.toUtf8()) < 0)
            return fail(QStringLiteral("cannot write nginx.conf"));
        file.close();

        nginx_ = std::make_unique<QProcess>();
        nginx_->setProcessChannelMode(QProcess::MergedChannels);
        nginx_->setProgram(nginxBinary());
        nginx_->setArguments({ QStringLiteral("-p"), root, QStringLiteral("-c"), root + QStringLiteral("/nginx.conf"),
            QStringLiteral("-e"), root + QStringLiteral("/logs/error.log") });
        nginx_->start();
        if (!nginx_->waitForStarted(kStartTimeoutMs))
            return fail(QStringLiteral("nginx did not start: ") + nginx_->errorString());
        const QDeadlineTimer deadline(kStartTimeoutMs);
        while (!deadline.hasExpired() && nginx_->state() == QProcess::Running) {
            if (loopback::accepts(rtmpPort_) && loopback::accepts(httpPort_))
                return true;
            nginx_->waitForFinished(50);
        }
        const QString output = QString::fromLocal8Bit(nginx_->readAll());
        nginx_->kill();
        nginx_->waitForFinished(2000);
        nginx_.reset();
        why = QStringLiteral("nginx did not come up: ") + output + errorLog();
    }
    return fail(why);
}

void NginxRtmpServer::stop()
{
    if (!nginx_)
        return;
    loopback::stop(*nginx_);
    nginx_.reset();
}

bool NginxRtmpServer::isRunning() const
{
    return nginx_ && nginx_->state() == QProcess::Running;
}

QString NginxRtmpServer::pushUrl(const QString& key) const
{
    return QStringLiteral("rtmp://127.0.0.1:%1/live/%2").arg(rtmpPort_).arg(key);
}

QString NginxRtmpServer::hlsUrl(const QString& key) const
{
    return QStringLiteral("http://127.0.0.1:%1/hls/%2.m3u8").arg(httpPort_).arg(key);
}

QString NginxRtmpServer::hlsDir() const
{
    return dir_.path() + QStringLiteral("/hls");
}

bool NginxRtmpServer::hasPlaylist(const QString& key) const
{
    QFile playlist(hlsDir() + QLatin1Char('/') + key + QStringLiteral(".m3u8"));
    return playlist.open(QIODevice::ReadOnly) && playlist.readAll().contains(".ts");
}

QString NginxRtmpServer::errorLog() const
{
    QFile log(dir_.path() + QStringLiteral("/logs/error.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

} // namespace rtmpserver
