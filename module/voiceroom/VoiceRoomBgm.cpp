#include "VoiceRoomBgm.h"

#include "VoiceRoomPageState.h"
#include "shell/AppStrings.h"

#include <QFileInfo>
#include <QUrl>
#include <cmath>

namespace voiceroom {
namespace {

QString text(const char* key)
{
    return shell::S().text(QLatin1String("voiceroom.b.") + QLatin1String(key));
}

QString lastSegment(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid()) {
        const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!segments.isEmpty())
            return QUrl::fromPercentEncoding(segments.last().toUtf8());
    }
    return QUrl::fromPercentEncoding(address.toUtf8());
}

} // namespace

bool bgmIsPlaying(const VoiceRoomBgmStatus& bgm)
{
    return bgm.status == QLatin1String("playing") && bgm.active;
}

bool bgmIsPaused(const VoiceRoomBgmStatus& bgm)
{
    return bgm.status == QLatin1String("paused") && bgm.active;
}

bool bgmHasSource(const VoiceRoomBgmStatus& bgm)
{
    return bgm.url && !bgm.url->isEmpty();
}

QString bgmDisplayTitle(const VoiceRoomBgmStatus& bgm)
{
    const QString title = bgm.title.value_or(QString()).trimmed();
    if (!title.isEmpty())
        return QUrl::fromPercentEncoding(title.toUtf8());
    const QString url = bgm.url.value_or(QString()).trimmed();
    if (url.isEmpty())
        return text("bgmTitle");
    return lastSegment(url);
}

double bgmClampedCurrentTime(const VoiceRoomBgmStatus& bgm)
{
    if (bgm.duration && *bgm.duration > 0)
        return std::clamp(bgm.currentTime, 0.0, *bgm.duration);
    return std::max(0.0, bgm.currentTime);
}

QString formatBgmTime(double seconds)
{
    const double value = std::isfinite(seconds) ? seconds : 0.0;
    const qint64 whole = std::clamp<qint64>(qint64(std::round(value)), 0, 359999);
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (whole < 3600)
        return two(whole / 60) + QLatin1Char(':') + two(whole % 60);
    return two(whole / 3600) + QLatin1Char(':') + two(whole / 60 % 60) + QLatin1Char(':') + two(whole % 60);
}

QString bgmStatusChip(const VoiceRoomBgmStatus& bgm, bool isLive)
{
    if (bgm.status == QLatin1String("playing"))
        return text("bgmPlaying");
    if (bgm.status == QLatin1String("paused"))
        return text("bgmPaused");
    if (bgm.status == QLatin1String("starting"))
        return text("bgmStarting");
    if (bgm.status == QLatin1String("error"))
        return text("bgmError");
    return isLive ? text("bgmIdle") : text("bgmNeedLive");
}

BgmButtons bgmButtons(const VoiceRoomBgmStatus& bgm, bool isLive, bool busy)
{
    BgmButtons buttons;
    buttons.start = !busy && isLive;
    buttons.pause = bgmIsPlaying(bgm) && !busy;
    buttons.resume = bgmIsPaused(bgm) && !busy;
    buttons.stop = bgm.active && !busy;
    buttons.restartLabel = bgmIsPlaying(bgm);
    return buttons;
}

VoiceRoomBgmControl::VoiceRoomBgmControl(VoiceRoomPageState* page, QObject* parent)
    : QObject(parent)
    , page_(page)
{
}

VoiceRoomBgmStatus VoiceRoomBgmControl::current() const
{
    return page_ && page_->_snapshot ? page_->_snapshot->bgm : VoiceRoomBgmStatus {};
}

bool VoiceRoomBgmControl::isLive() const
{
    return page_ && page_->_isLive();
}

void VoiceRoomBgmControl::tell(const QString& text)
{
    if (page_)
        emit page_->message(text);
}

QCoro::Task<std::optional<VoiceRoomBgmStatus>> VoiceRoomBgmControl::run(Action action, QString failure, QString success)
{
    if (busy_ || !page_ || !page_->mounted())
        co_return std::nullopt;
    QPointer<VoiceRoomBgmControl> self(this);
    busy_ = true;
    const std::optional<VoiceRoomBgmStatus> state = co_await action();
    if (!self)
        co_return state;
    if (!state) {
        tell(failure);
        busy_ = false;
        co_return std::nullopt;
    }
    if (page_)
        co_await page_->_loadSnapshot();
    if (!self)
        co_return state;
    if (!success.isEmpty())
        tell(success);
    busy_ = false;
    co_return state;
}

QCoro::Task<std::optional<VoiceRoomBgmStatus>> VoiceRoomBgmControl::start(
    QString url, std::optional<QString> title, double volume)
{
    QPointer<VoiceRoomPageState> page = page_;
    co_return co_await run(
        [page, url, title, volume]() -> QCoro::Task<std::optional<VoiceRoomBgmStatus>> {
            if (!page)
                co_return std::nullopt;
            co_return co_await page->api().startVoiceRoomBgm(page->_myId(), page->meetingId(), title, url, volume);
        },
        text("bgmStartFailed"), text("bgmStarted"));
}

#define VOICEROOM_BGM_COMMAND(name, call, failure, success)                                                            \
    QCoro::Task<std::optional<VoiceRoomBgmStatus>> VoiceRoomBgmControl::name()                                         \
    {                                                                                                                  \
        QPointer<VoiceRoomPageState> page = page_;                                                                     \
        co_return co_await run(                                                                                        \
            [page]() -> QCoro::Task<std::optional<VoiceRoomBgmStatus>> {                                               \
                if (!page)                                                                                             \
                    co_return std::nullopt;                                                                            \
                co_return co_await page->api().call(page->meetingId(), page->_myId());                                 \
            },                                                                                                         \
            text(failure), text(success));                                                                             \
    }
VOICEROOM_BGM_COMMAND(pause, pauseVoiceRoomBgm, "bgmPauseFailed", "bgmPausedDone")
VOICEROOM_BGM_COMMAND(resume, resumeVoiceRoomBgm, "bgmResumeFailed", "bgmResumed")
VOICEROOM_BGM_COMMAND(stop, stopVoiceRoomBgm, "bgmStopFailed", "bgmStopped")
#undef VOICEROOM_BGM_COMMAND

QCoro::Task<std::optional<VoiceRoomBgmStatus>> VoiceRoomBgmControl::setVolume(double volume)
{
    QPointer<VoiceRoomPageState> page = page_;
    co_return co_await run(
        [page, volume]() -> QCoro::Task<std::optional<VoiceRoomBgmStatus>> {
            if (!page)
                co_return std::nullopt;
            co_return co_await page->api().updateVoiceRoomBgmVolume(page->_myId(), page->meetingId(), volume);
        },
        text("bgmVolumeFailed"), QString());
}

QCoro::Task<std::optional<VoiceRoomBgmStatus>> VoiceRoomBgmControl::seek(double seconds)
{
    QPointer<VoiceRoomPageState> page = page_;
    co_return co_await run(
        [page, seconds]() -> QCoro::Task<std::optional<VoiceRoomBgmStatus>> {
            if (!page)
                co_return std::nullopt;
            co_return co_await page->api().seekVoiceRoomBgm(page->_myId(), page->meetingId(), seconds);
        },
        text("bgmSeekFailed"), QString());
}

QCoro::Task<std::optional<VoiceRoomBgmStatus>> VoiceRoomBgmControl::refresh()
{
    if (!page_)
        co_return std::nullopt;
    co_return co_await page_->api().getVoiceRoomBgmStatus(page_->meetingId());
}

QCoro::Task<std::optional<MeetingUploadedMedia>> VoiceRoomBgmControl::uploadLocal(QString path)
{
    if (!page_)
        co_return std::nullopt;
    QPointer<VoiceRoomBgmControl> self(this);
    path = path.trimmed();
    if (path.isEmpty()) {
        tell(text("bgmNoPath"));
        co_return std::nullopt;
    }
    busy_ = true;
    const std::optional<MeetingUploadedMedia> media = co_await page_->api().uploadMeetingMedia(path);
    if (!self)
        co_return media;
    busy_ = false;
    if (media && !media->url.isEmpty()) {
        tell(text("bgmUploaded"));
        co_return media;
    }
    tell(text("bgmUploadFailed"));
    co_return std::nullopt;
}

} // namespace voiceroom
