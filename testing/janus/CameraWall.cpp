#include "CameraWall.h"

#include "JanusServer.h"
#include "LoopbackTools.h"

#include <QJsonArray>
#include <QPainter>
#include <cmath>

namespace janusserver {
namespace {

constexpr int kVp8Type = 96;
// Each camera is decoded at the size it is sent at.
constexpr int kCameraWidth = 320;
constexpr int kCameraHeight = 240;
constexpr qsizetype kCameraFrameBytes = qsizetype(kCameraWidth) * kCameraHeight * 3;
const QString kVideoRoom = QStringLiteral("janus.plugin.videoroom");

} // namespace

CameraWall::CameraWall(QString httpUrl, QString adminKey, qint64 room, QString secret, QObject* parent)
    : QObject(parent)
    , httpUrl_(std::move(httpUrl))
    , adminKey_(std::move(adminKey))
    , room_(room)
    , secret_(std::move(secret))
{
    look_.setInterval(1000);
    connect(&look_, &QTimer::timeout, this, &CameraWall::lookAtRoom);
    tick_.setTimerType(Qt::PreciseTimer);
    tick_.setInterval(1000 / kFramesPerSecond);
    connect(&tick_, &QTimer::timeout, this, [this] {
        if (frame_)
            frame_(compose());
    });
}

CameraWall::~CameraWall()
{
    stop();
}

void CameraWall::start(std::function<void(const QImage&)> frame)
{
    frame_ = std::move(frame);
    lookAtRoom();
    look_.start();
    tick_.start();
}

void CameraWall::stop()
{
    look_.stop();
    tick_.stop();
    frame_ = nullptr;
    while (!cameras_.empty())
        dropCamera(cameras_.begin()->first, true);
}

int CameraWall::cameraCount() const
{
    int n = 0;
    for (const auto& [id, camera] : cameras_)
        n += !camera.latest.isNull();
    return n;
}

void CameraWall::lookAtRoom()
{
    auto admin = JanusAdmin::attach(httpUrl_, kVideoRoom, nullptr, adminKey_);
    if (!admin)
        return;
    const auto listed = admin->request(
        { { QStringLiteral("request"), QStringLiteral("listparticipants") }, { QStringLiteral("room"), room_ } });
    admin->detach();
    if (!listed || listed->contains(QLatin1String("error_code")))
        return;
    std::map<qint64, bool> publishing;
    for (const QJsonValue& value : listed->value(QLatin1String("participants")).toArray()) {
        const QJsonObject p = value.toObject();
        if (p.value(QLatin1String("publisher")).toBool())
            publishing[p.value(QLatin1String("id")).toInteger()] = true;
    }
    // A camera that left took its forward with it; one that ended by itself comes again.
    for (auto it = cameras_.begin(); it != cameras_.end();) {
        const qint64 id = it->first;
        ++it;
        const Camera& camera = cameras_.at(id);
        if (!publishing.count(id) || !camera.decoder || camera.decoder->state() != QProcess::Running)
            dropCamera(id, publishing.count(id) > 0);
    }
    for (const auto& [id, on] : publishing)
        if (!cameras_.count(id) && !addCamera(id))
            qWarning("the live's picture: the camera %lld cannot be forwarded", static_cast<long long>(id));
}

bool CameraWall::addCamera(qint64 publisher)
{
    QString why;
    const auto input = makeSrtpInput(dir_, QStringLiteral("camera-%1").arg(publisher),
        QStringLiteral("m=video {port} RTP/SAVP %1\r\na=rtpmap:%1 VP8/90000\r\n").arg(kVp8Type), &why);
    if (!input)
        return false;
    QStringList arguments { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
        QStringLiteral("fatal"), QStringLiteral("-fflags"), QStringLiteral("nobuffer"), QStringLiteral("-flags"),
        QStringLiteral("low_delay") };
    arguments << input->arguments();
    arguments << QStringLiteral("-an -vf scale=%1:%2 -pix_fmt rgb24 -f rawvideo pipe:1")
                     .arg(kCameraWidth)
                     .arg(kCameraHeight)
                     .split(QLatin1Char(' '));
    Camera camera;
    camera.input = *input;
    camera.decoder = startFfmpeg(arguments, true, &why);
    if (!camera.decoder)
        return false;
    QProcess* decoder = camera.decoder.get();
    connect(decoder, &QProcess::readyReadStandardOutput, this, [this, publisher, decoder] {
        const auto it = cameras_.find(publisher);
        if (it == cameras_.end() || it->second.decoder.get() != decoder)
            return;
        Camera& c = it->second;
        c.pending += decoder->readAllStandardOutput();
        // Only the newest whole frame is kept.
        const qsizetype whole = c.pending.size() / kCameraFrameBytes;
        if (whole == 0)
            return;
        const QByteArray frame = c.pending.mid((whole - 1) * kCameraFrameBytes, kCameraFrameBytes);
        c.pending.remove(0, whole * kCameraFrameBytes);
        c.latest = QImage(reinterpret_cast<const uchar*>(frame.constData()), kCameraWidth, kCameraHeight,
            kCameraWidth * 3, QImage::Format_RGB888)
                       .copy();
    });

    auto admin = JanusAdmin::attach(httpUrl_, kVideoRoom, &why, adminKey_);
    const auto answer = admin
        ? admin->request(
              { { QStringLiteral("request"), QStringLiteral("rtp_forward") }, { QStringLiteral("room"), room_ },
                  { QStringLiteral("publisher_id"), publisher }, { QStringLiteral("admin_key"), adminKey_ },
                  { QStringLiteral("secret"), secret_ }, { QStringLiteral("host"), QStringLiteral("127.0.0.1") },
                  { QStringLiteral("video_port"), int(input->port) }, { QStringLiteral("video_pt"), kVp8Type },
                  { QStringLiteral("srtp_suite"), 80 }, { QStringLiteral("srtp_crypto"), input->crypto } },
              &why)
        : std::nullopt;
    if (admin)
        admin->detach();
    if (!answer || answer->contains(QLatin1String("error_code"))) {
        qWarning("the live's picture: the media server refused the camera's forward: %s",
            qPrintable(answer ? answer->value(QLatin1String("error")).toString() : why));
        loopback::stop(*camera.decoder);
        return false;
    }
    // The forward's ids, as this server version names them.
    for (const QJsonValue& f : answer->value(QLatin1String("forwarders")).toArray())
        camera.streams << f.toObject().value(QLatin1String("stream_id")).toInteger();
    const QJsonObject legacy = answer->value(QLatin1String("rtp_stream")).toObject();
    if (legacy.contains(QLatin1String("video_stream_id")))
        camera.streams << legacy.value(QLatin1String("video_stream_id")).toInteger();
    cameras_[publisher] = std::move(camera);
    return true;
}

void CameraWall::dropCamera(qint64 publisher, bool endForward)
{
    const auto it = cameras_.find(publisher);
    if (it == cameras_.end())
        return;
    Camera camera = std::move(it->second);
    cameras_.erase(it);
    if (endForward && !camera.streams.isEmpty()) {
        if (auto admin = JanusAdmin::attach(httpUrl_, kVideoRoom, nullptr, adminKey_)) {
            for (qint64 stream : std::as_const(camera.streams))
                admin->request({ { QStringLiteral("request"), QStringLiteral("stop_rtp_forward") },
                    { QStringLiteral("room"), room_ }, { QStringLiteral("publisher_id"), publisher },
                    { QStringLiteral("admin_key"), adminKey_ }, { QStringLiteral("secret"), secret_ },
                    { QStringLiteral("stream_id"), stream } });
            admin->detach();
        }
    }
    if (camera.decoder) {
        camera.decoder->disconnect(this);
        loopback::stop(*camera.decoder);
    }
}

QImage CameraWall::compose() const
{
    QImage wall(kWidth, kHeight, QImage::Format_RGB888);
    wall.fill(Qt::black);
    QList<const QImage*> shown;
    for (const auto& [id, camera] : cameras_)
        if (!camera.latest.isNull())
            shown << &camera.latest;
    if (shown.isEmpty())
        return wall;
    const int columns = int(std::ceil(std::sqrt(double(shown.size()))));
    const int rows = int((shown.size() + columns - 1) / columns);
    const int w = kWidth / columns;
    const int h = kHeight / rows;
    // Each camera as large as its tile lets it, as it was taken, in the tile's middle.
    const double scale = std::min(double(w) / kCameraWidth, double(h) / kCameraHeight);
    const QSize size(int(kCameraWidth * scale), int(kCameraHeight * scale));
    QPainter painter(&wall);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < shown.size(); ++i) {
        const QRect tile((i % columns) * w, (i / columns) * h, w, h);
        painter.drawImage(QRect(tile.center() - QPoint(size.width() / 2, size.height() / 2), size), *shown.at(i));
    }
    return wall;
}

} // namespace janusserver
