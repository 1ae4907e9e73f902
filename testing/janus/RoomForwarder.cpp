#include "RoomForwarder.h"

#include "JanusServer.h"
#include "LoopbackTools.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUdpSocket>
#include <QUrl>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace janusserver {
namespace {

constexpr int kOpusType = 111;
// An AES-128 key and its 14-byte salt, as the forward's encryption takes them.
constexpr int kSrtpKeyAndSalt = 30;

// A UDP port free on loopback now, with the one after it free too: ffmpeg
// reads RTP on the port and its control packets on the next one, and fails
// when either is taken. 0 when no such pair is found.
quint16 freeUdpPortPair()
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        QUdpSocket rtp;
        QUdpSocket rtcp;
        if (!rtp.bind(QHostAddress::LocalHost, 0))
            return 0;
        const quint16 port = rtp.localPort();
        if (port < 65535 && rtcp.bind(QHostAddress::LocalHost, quint16(port + 1)))
            return port;
    }
    return 0;
}

} // namespace

RoomForwarder::RoomForwarder(QString httpUrl, QString adminKey, qint64 room, QString secret)
    : httpUrl_(std::move(httpUrl))
    , adminKey_(std::move(adminKey))
    , room_(room)
    , secret_(std::move(secret))
{
}

RoomForwarder::~RoomForwarder()
{
    stop();
}

bool RoomForwarder::isLoopbackPush(const QString& rtmpUrl)
{
    const QUrl url(rtmpUrl);
    if (!url.isValid() || url.scheme() != QLatin1String("rtmp"))
        return false;
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

bool RoomForwarder::start(const QString& rtmpUrl, QString* why)
{
    auto fail = [&](const QString& text) {
        if (why)
            *why = text;
        stop();
        return false;
    };
    stop();
    if (!isLoopbackPush(rtmpUrl))
        return fail(QStringLiteral("the push must go to an RTMP address of this machine"));
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return fail(QStringLiteral("ffmpeg is not installed"));
    const quint16 port = freeUdpPortPair();
    if (!port || !dir_.isValid())
        return fail(QStringLiteral("no port or folder for the forward"));
    // What the bridge sends, as ffmpeg reads it: Opus on one loopback port,
    // each packet signed and encrypted with a key made for this forward, so
    // that ffmpeg takes packets from the bridge's forwarder and from nobody
    // else who can reach the port. The key stays in this folder (only ours).
    QByteArray key(kSrtpKeyAndSalt, '\0');
    for (char& c : key)
        c = char(QRandomGenerator::system()->bounded(256));
    const QString crypto = QString::fromLatin1(key.toBase64());
    const QString sdp = dir_.filePath(QStringLiteral("room.sdp"));
    QFile file(sdp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(QStringLiteral("v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=room\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                                     "m=audio %1 RTP/SAVP %2\r\na=rtpmap:%2 opus/48000/2\r\n"
                                     "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:%3\r\n")
                   .arg(port)
                   .arg(kOpusType)
                   .arg(crypto)
                   .toUtf8())
            < 0)
        return fail(QStringLiteral("cannot write ") + sdp);
    file.close();

    ffmpeg_ = std::make_unique<QProcess>();
    ffmpeg_->setProgram(ffmpeg);
    QStringList arguments { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
        QStringLiteral("error"), QStringLiteral("-protocol_whitelist"), QStringLiteral("file,udp,rtp"),
        // Bound to loopback only; what comes there unsigned by the forward's key is dropped.
        QStringLiteral("-localaddr"), QStringLiteral("127.0.0.1"), QStringLiteral("-i"), sdp };
    // A still picture beside the voice, small and cheap: the live's segments
    // then hold every stream they announce (the RTMP server's HLS always
    // names a picture), and a player that opens the live starts as soon as it
    // has seen each of them and the picture's rate, not after seconds of
    // looking for a picture that never comes. A key picture every 0.5 s lets
    // the server cut its segments at a second.
    arguments << QStringLiteral("-f lavfi -i color=c=black:s=64x64:r=50 -map 0:a -map 1:v").split(QLatin1Char(' '));
    // The room's mix is one voice channel at the room's rate, and stays so.
    arguments << QStringLiteral("-ac 1 -ar 48000 -c:a aac -b:a 64k").split(QLatin1Char(' '));
    arguments << QStringLiteral("-c:v libx264 -preset ultrafast -tune zerolatency -g 25 -pix_fmt yuv420p -f flv")
                     .split(QLatin1Char(' '));
    ffmpeg_->setArguments(arguments << rtmpUrl);
    ffmpeg_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg_->setStandardOutputFile(QProcess::nullDevice());
    // The push ends with this process, however it ends.
    const pid_t self = ::getpid();
    ffmpeg_->setChildProcessModifier([self] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != self)
            ::_exit(1);
    });
    ffmpeg_->start();
    if (!ffmpeg_->waitForStarted(5000))
        return fail(QStringLiteral("ffmpeg did not start: ") + ffmpeg_->errorString());

    auto admin = JanusAdmin::attach(httpUrl_, QStringLiteral("janus.plugin.audiobridge"), why, adminKey_);
    if (!admin)
        return fail(why ? *why : QString());
    const auto answer = admin->request(
        { { QStringLiteral("request"), QStringLiteral("rtp_forward") }, { QStringLiteral("room"), room_ },
            { QStringLiteral("admin_key"), adminKey_ }, { QStringLiteral("secret"), secret_ },
            { QStringLiteral("host"), QStringLiteral("127.0.0.1") }, { QStringLiteral("port"), int(port) },
            { QStringLiteral("codec"), QStringLiteral("opus") }, { QStringLiteral("ptype"), kOpusType },
            { QStringLiteral("srtp_suite"), 80 }, { QStringLiteral("srtp_crypto"), crypto },
            // Silence while the room is empty: the push goes on.
            { QStringLiteral("always_on"), true } },
        why);
    admin->detach();
    if (!answer)
        return fail(why ? *why : QString());
    if (answer->value(QLatin1String("audiobridge")).toString() != QLatin1String("success"))
        return fail(
            QStringLiteral("the room refused the forward: ") + answer->value(QLatin1String("error")).toString());
    streamId_ = answer->value(QLatin1String("stream_id")).toInteger();
    port_ = port;
    pushUrl_ = rtmpUrl;
    return true;
}

void RoomForwarder::stop()
{
    if (streamId_) {
        if (auto admin = JanusAdmin::attach(httpUrl_, QStringLiteral("janus.plugin.audiobridge"), nullptr, adminKey_)) {
            admin->request({ { QStringLiteral("request"), QStringLiteral("stop_rtp_forward") },
                { QStringLiteral("room"), room_ }, { QStringLiteral("admin_key"), adminKey_ },
                { QStringLiteral("secret"), secret_ }, { QStringLiteral("stream_id"), streamId_ } });
            admin->detach();
        }
        streamId_ = 0;
    }
    if (ffmpeg_) {
        loopback::stop(*ffmpeg_);
        ffmpeg_.reset();
    }
    pushUrl_.clear();
    port_ = 0;
}

bool RoomForwarder::isRunning() const
{
    return streamId_ && ffmpeg_ && ffmpeg_->state() == QProcess::Running;
}

} // namespace janusserver
