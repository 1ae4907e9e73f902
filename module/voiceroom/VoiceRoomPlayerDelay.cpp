#include "VoiceRoomPlayerDelay.h"

#include "VoiceRoomPageState.h"
#include "os/Log.h"
#include "os/Network.h"
#include "os/Wakeup.h"

#include <QStringList>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <memory>

namespace voiceroom {
namespace {

const QString kTag = QStringLiteral("【VoiceRoom/HLS延迟】");
// A playlist is a few kilobytes; a stalled or endless answer must not hold
// the measurement or the memory.
constexpr int kFetchTimeoutMs = 10000;
constexpr qint64 kMaxPlaylistBytes = 1024 * 1024;

struct Fetched {
    int status = 0;
    QString text;
    QString error; // set when no usable answer came
};

QCoro::Task<Fetched> fetch(std::shared_ptr<net::AccessManager> manager, QUrl url)
{
    net::Request request(url);
    request.setTransferTimeout(kFetchTimeoutMs);
    net::Reply* reply = manager->get(request);
    QObject::connect(reply, &net::Reply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxPlaylistBytes)
            reply->abort();
    });
    Fetched out;
    if (!reply->isFinished() && !co_await untilSignal(reply, &net::Reply::finished)) {
        out.error = QStringLiteral("Operation canceled");
        co_return out;
    }
    out.status = reply->httpStatus();
    if (reply->error() != net::Reply::NoError && out.status == 0) {
        out.error = reply->errorString();
    } else if (reply->bytesAvailable() > kMaxPlaylistBytes) {
        out.error = QStringLiteral("playlist too large");
    } else {
        out.text = QString::fromUtf8(reply->readAll());
        if (reply->error() == net::Reply::OperationCanceledError)
            out.error = QStringLiteral("playlist too large");
    }
    reply->deleteLater();
    co_return out;
}

QStringList trimmedLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

} // namespace

bool isMasterPlaylist(const QString& text)
{
    return text.contains(QLatin1String("#EXT-X-STREAM-INF")) && !text.contains(QLatin1String("#EXTINF"));
}

std::optional<HlsDelayReading> hlsDelayFromPlaylist(const QString& text)
{
    HlsDelayReading reading;
    for (const QString& line : trimmedLines(text)) {
        if (line.startsWith(QLatin1String("#EXT-X-TARGETDURATION:"))) {
            bool ok = false;
            const double value = line.mid(22).trimmed().toDouble(&ok);
            reading.targetDuration = ok && std::isfinite(value) ? value : 3.0;
        } else if (line.startsWith(QLatin1String("#EXTINF:"))) {
            ++reading.segments;
        }
    }
    if (reading.segments == 0)
        return std::nullopt;
    const double seconds = (reading.segments + 1.5) * reading.targetDuration;
    // Halves away from zero, then within 3..30 s.
    reading.delayMs = std::clamp<qint64>(qint64(std::round(seconds * 1000.0)), 3000, 30000);
    return reading;
}

std::optional<QUrl> hlsVariantUrl(const QUrl& playlist, const QString& text)
{
    const QStringList lines = trimmedLines(text);
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("#EXT-X-STREAM-INF")))
            continue;
        const QString ref = lines[i + 1];
        if (ref.isEmpty() || ref.startsWith(QLatin1Char('#')))
            continue;
        if (ref.startsWith(QLatin1String("http")))
            return QUrl(ref);
        if (ref.startsWith(QLatin1Char('/'))) {
            QString origin = playlist.scheme() + QStringLiteral("://") + playlist.host();
            const int port = playlist.port();
            if (port > 0 && port != 80 && port != 443)
                origin += QLatin1Char(':') + QString::number(port);
            return QUrl(origin + ref);
        }
        const QString base = playlist.toString();
        return QUrl(base.left(base.lastIndexOf(QLatin1Char('/')) + 1) + ref);
    }
    return std::nullopt;
}

QCoro::Task<void> measureHlsDelayFromM3u8(QPointer<VoiceRoomPageState> page, QString url)
{
    if (!page || page->_hlsDelayMeasured)
        co_return;
    page->_hlsDelayMeasured = true;
    auto manager = std::make_shared<net::AccessManager>();
    const QUrl playlistUrl(url);
    const Fetched master = co_await fetch(manager, playlistUrl);
    if (!page)
        co_return;
    if (!master.error.isEmpty()) {
        Log::warn(kTag + QStringLiteral("m3u8 解析失败: %1, 使用默认值 %2").arg(master.error).arg(page->_hlsDelayMs));
        co_return;
    }
    if (master.status != 200) {
        Log::warn(kTag + QStringLiteral("m3u8 HTTP %1, 使用默认值 %2").arg(master.status).arg(page->_hlsDelayMs));
        co_return;
    }
    // The body may carry signed segment addresses: only its size is logged.
    Log::info(kTag + QStringLiteral("m3u8 response (%1 bytes)").arg(master.text.size()));
    QString measured = master.text;
    if (isMasterPlaylist(master.text)) {
        if (const std::optional<QUrl> variant = hlsVariantUrl(playlistUrl, master.text)) {
            Log::info(
                kTag + QStringLiteral("master playlist → variant: ") + variant->toDisplayString(QUrl::RemoveQuery));
            const Fetched chosen = co_await fetch(manager, *variant);
            if (!page)
                co_return;
            if (!chosen.error.isEmpty())
                Log::warn(kTag + QStringLiteral("variant fetch failed: ") + chosen.error);
            else if (chosen.status == 200) {
                Log::info(kTag + QStringLiteral("variant m3u8 (%1 bytes)").arg(chosen.text.size()));
                measured = chosen.text;
            }
        }
    }
    const std::optional<HlsDelayReading> reading = hlsDelayFromPlaylist(measured);
    if (!reading) {
        Log::info(kTag + QStringLiteral("m3u8 无分片, 使用默认值 %1").arg(page->_hlsDelayMs));
        co_return;
    }
    page->_hlsDelayMs = reading->delayMs;
    const double seconds = (reading->segments + 1.5) * reading->targetDuration;
    Log::info(kTag
        + QStringLiteral("m3u8 解析: segments=%1, startSegs=%1(iOS), targetDuration=%2s, playerBufSegs=0.5 → "
                         "delaySeconds=%3s → hlsDelayMs=%4")
            .arg(reading->segments)
            .arg(reading->targetDuration, 0, 'f', 1)
            .arg(seconds, 0, 'f', 1)
            .arg(reading->delayMs));
}

} // namespace voiceroom
