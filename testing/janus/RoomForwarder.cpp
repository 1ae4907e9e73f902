#include "RoomForwarder.h"

#include "CameraWall.h"
#include "JanusServer.h"
#include "LoopbackTools.h"
#include "SrtpInput.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QUrl>

namespace janusserver {
namespace {

constexpr int kOpusType = 111;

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
    // What the bridge sends, as ffmpeg reads it: Opus on one loopback port,
    // signed and encrypted with a key made for this forward.
    const auto input = makeSrtpInput(dir_, QStringLiteral("room"),
        QStringLiteral("m=audio {port} RTP/SAVP %1\r\na=rtpmap:%1 opus/48000/2\r\n").arg(kOpusType), why);
    if (!input)
        return fail(why ? *why : QString());
    QStringList arguments { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
        QStringLiteral("error") };
    arguments << input->arguments();
    if (cameras_) {
        // The room's cameras, drawn by the wall as they come and given to
        // ffmpeg as raw pictures, each stamped as it arrives.
        arguments << QStringLiteral("-f rawvideo -pix_fmt rgb24 -video_size %1x%2 -framerate %3 "
                                    "-use_wallclock_as_timestamps 1 -i pipe:0")
                         .arg(CameraWall::kWidth)
                         .arg(CameraWall::kHeight)
                         .arg(CameraWall::kFramesPerSecond)
                         .split(QLatin1Char(' '));
    } else {
        // A still picture beside the voice, small and cheap: the live's
        // segments then hold every stream they announce (the RTMP server's
        // HLS always names a picture), and a player that opens the live
        // starts as soon as it has seen each of them and the picture's rate,
        // not after seconds of looking for a picture that never comes.
        arguments << QStringLiteral("-f lavfi -i color=c=black:s=64x64:r=50").split(QLatin1Char(' '));
    }
    arguments << QStringLiteral("-map 0:a -map 1:v").split(QLatin1Char(' '));
    // The room's mix is one voice channel at the room's rate, and stays so.
    arguments << QStringLiteral("-ac 1 -ar 48000 -c:a aac -b:a 64k").split(QLatin1Char(' '));
    // A key picture every quarter second lets the server cut its segments at half a second.
    arguments << QStringLiteral("-c:v libx264 -preset ultrafast -tune zerolatency -pix_fmt yuv420p "
                                "-force_key_frames expr:gte(t,n_forced*0.25) -f flv")
                     .split(QLatin1Char(' '));
    ffmpeg_ = startFfmpeg(arguments << rtmpUrl, false, why);
    if (!ffmpeg_)
        return fail(why ? *why : QString());
    if (cameras_) {
        wall_ = std::make_unique<CameraWall>(httpUrl_, adminKey_, room_, secret_);
        QProcess* ffmpeg = ffmpeg_.get();
        wall_->start([ffmpeg](const QImage& picture) {
            // A push that falls behind loses pictures, never the room's time.
            if (ffmpeg->state() == QProcess::Running && ffmpeg->bytesToWrite() < 4 * picture.sizeInBytes())
                ffmpeg->write(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
        });
    }

    auto admin = JanusAdmin::attach(httpUrl_, QStringLiteral("janus.plugin.audiobridge"), why, adminKey_);
    if (!admin)
        return fail(why ? *why : QString());
    const auto answer = admin->request(
        { { QStringLiteral("request"), QStringLiteral("rtp_forward") }, { QStringLiteral("room"), room_ },
            { QStringLiteral("admin_key"), adminKey_ }, { QStringLiteral("secret"), secret_ },
            { QStringLiteral("host"), QStringLiteral("127.0.0.1") }, { QStringLiteral("port"), int(input->port) },
            { QStringLiteral("codec"), QStringLiteral("opus") }, { QStringLiteral("ptype"), kOpusType },
            { QStringLiteral("srtp_suite"), 80 }, { QStringLiteral("srtp_crypto"), input->crypto },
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
    port_ = input->port;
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
    wall_.reset();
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
