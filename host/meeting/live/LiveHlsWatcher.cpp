#include "meeting/live/LiveHlsWatcher.h"

#include "hls_error_texts.h"
#include "im/base/AppHooks.h"
#include "media/SoundOutput.h"
#include "meeting/live/VideoPlayerViewController.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/Toast.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QToolButton>
#include <QUrl>

namespace {

const QJsonObject& texts()
{
    static const QJsonObject table = QJsonDocument::fromJson(QByteArray(kHlsErrorTexts)).object();
    return table;
}

// The table names the app's texts by their catalogue keys; "other" is a format.
QString text(const QString& group, const QString& key)
{
    return texts().value(group).toObject().value(key).toString();
}

QString appText(const QJsonValue& key)
{
    return AppHooks::localizedString(key.toString());
}

// Safe-area insets of the phone-sized window, which has no notch.
constexpr int kSafeTop = 0;

} // namespace

LiveHlsWatcher::LiveHlsWatcher(ViewController* host, QString logTag, Texts which, QObject* parent)
    : QObject(parent)
    , host_(host)
    , tag_(std::move(logTag))
    , texts_(which)
{
}

LiveHlsWatcher::~LiveHlsWatcher() = default;

ViewController* LiveHlsWatcher::presenter() const
{
    if (!host_)
        return nullptr;
    if (NavigationController* navigation = host_->navigationController())
        return navigation;
    return host_;
}

bool LiveHlsWatcher::cleartextAllowed(const QString& host)
{
    // The streaming server may only speak http; any other host must be reached securely.
    const QStringList allowed = Config::instance().value(QStringLiteral("live.cleartextHlsHosts")).toStringList();
    for (const QString& entry : allowed)
        if (!entry.isEmpty() && entry.compare(host, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString LiveHlsWatcher::liveLabelText(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("LIVE") : QStringLiteral("LIVE  ") + title;
}

void LiveHlsWatcher::watchLiveStreamNative(const QString& hlsUrl, const QString& title)
{
    if (hlsUrl.isEmpty()) {
        Log::info(tag_ + QStringLiteral("URL 为空，直接返回"));
        return;
    }
    const QUrl url(hlsUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        Log::warn(tag_ + QStringLiteral("HLS 地址无法解析"));
        return;
    }
    if (url.scheme() == QLatin1String("http")) {
        if (!cleartextAllowed(url.host())) {
            Log::warn(tag_ + QStringLiteral("HLS 地址为 http（未加密），主机不在允许列表中，拒绝播放"));
            showHlsErrorAlert(PlayerError { kCleartextRefused, QStringLiteral("NSURLErrorDomain"),
                AppHooks::localizedString(QStringLiteral("live_cleartext_refused")), url.host() });
            return;
        }
        Log::warn(tag_ + QStringLiteral("HLS 地址为 http（未加密），主机在允许列表中，按 https 同样播放"));
    }

    auto* item = new PlayerItem(url);
    item->setVolume(1.0f);
    observe(item);
    auto* player = new VideoPlayerViewController(item);
    player->setModalPresentationStyle(ViewController::PresentationStyle::FullScreen);
    player->showsPlaybackControls = false;
    player->allowsPictureInPicture = false;
    player->requiresLinearPlayback = true;
    setupHlsOverlayForPlayerController(player, title);

    QPointer<LiveHlsWatcher> self(this);
    QPointer<VideoPlayerViewController> guard(player);
    DispatchQueue::main().async([self, guard] {
        if (!self || !guard)
            return;
        ViewController* from = self->presenter();
        if (!from) {
            delete guard.data();
            return;
        }
        self->player_ = guard;
        from->presentViewController(guard, true, [guard] {
            if (!guard)
                return;
            guard->item()->play();
            // Without a sound output the picture plays alone: the viewer is told why it is silent.
            if (!media::soundOutput())
                Toast::showText(AppHooks::localizedString(QStringLiteral("cannot_play_sound")), guard->view());
        });
    });
}

void LiveHlsWatcher::setupHlsOverlayForPlayerController(VideoPlayerViewController* player, const QString& title)
{
    QWidget* overlay = player->contentOverlayView();
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    auto* close = new QToolButton(overlay);
    close->setObjectName(QStringLiteral("hlsPlayer.close"));
    close->setText(QStringLiteral("✕"));
    close->setGeometry(16, kSafeTop + 12, 36, 36);
    close->setStyleSheet(
        hostpalette::sheet(QStringLiteral("QToolButton { color: @white; background-color: @blackAlpha45;"
                                          " border: none; border-radius: 18px; font-size: 16px; }")));
    connect(close, &QToolButton::clicked, this, &LiveHlsWatcher::dismissHlsPlayerOverlay);

    auto* label = new QLabel(overlay);
    label->setObjectName(QStringLiteral("hlsPlayer.liveLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setText(liveLabelText(title));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(14);
    label->setFont(font);
    label->setStyleSheet(hostpalette::sheet(
        QStringLiteral("QLabel { color: @white; background-color: @blackAlpha35B; border-radius: 6px;"
                       " padding: 0 10px; }")));
    // Centred on the button, 12 after it, at least 16 before the trailing edge.
    const int x = 16 + 36 + 12;
    const int width = qMin(label->sizeHint().width(), player->view()->width() - x - 16);
    label->setGeometry(x, kSafeTop + 12 + (36 - 30) / 2, qMax(0, width), 30);
}

void LiveHlsWatcher::dismissHlsPlayerOverlay()
{
    if (ViewController* from = presenter())
        from->dismissViewController(true);
}

void LiveHlsWatcher::observe(PlayerItem* item)
{
    QPointer<LiveHlsWatcher> self(this);
    connect(item, &PlayerItem::statusChanged, this, [this, item](PlayerItem::Status now, PlayerItem::Status before) {
        switch (now) {
        case PlayerItem::Status::Unknown:
            Log::info(tag_ + QStringLiteral("HLS 加载中"));
            break;
        case PlayerItem::Status::ReadyToPlay:
            Log::info(tag_ + QStringLiteral("HLS 可以播放 (之前 %1)").arg(int(before)));
            break;
        case PlayerItem::Status::Failed: {
            const PlayerError error = item->error();
            Log::warn(tag_
                + QStringLiteral("HLS 播放失败: %1 domain=%2 code=%3 %4")
                    .arg(error.description, error.domain)
                    .arg(error.code)
                    .arg(error.details));
            showHlsErrorAlert(error);
            break;
        }
        }
    });
    connect(item, &PlayerItem::playbackLikelyToKeepUpChanged, this,
        [this](bool likely) { Log::info(tag_ + QStringLiteral("playbackLikelyToKeepUp=%1").arg(likely)); });
    connect(item, &PlayerItem::loadedTimeRangesChanged, this,
        [this](double end) { Log::debug(tag_ + QStringLiteral("loadedTimeRanges end=%1s").arg(end, 0, 'f', 1)); });
    connect(item, &PlayerItem::failedToPlayToEnd, this, &LiveHlsWatcher::hlsPlayerItemFailed);
    connect(item, &PlayerItem::didPlayToEnd, this, &LiveHlsWatcher::hlsPlayerItemDidEnd);
}

void LiveHlsWatcher::hlsPlayerItemFailed(const PlayerError& error)
{
    Log::warn(tag_ + QStringLiteral("HLS 播放中断: %1 code=%2").arg(error.description).arg(error.code));
    showHlsErrorAlert(error);
}

void LiveHlsWatcher::hlsPlayerItemDidEnd()
{
    Log::info(tag_ + QStringLiteral("HLS 播放结束"));
}

QString LiveHlsWatcher::hlsErrorMessage(const PlayerError& error) const
{
    const QString group = texts_ == Texts::Meeting ? QStringLiteral("meeting") : QStringLiteral("mine");
    switch (error.code) {
    case -12938:
    case -1100:
        return appText(text(group, QStringLiteral("notFound")));
    case -1009:
        return appText(text(group, QStringLiteral("noNetwork")));
    case -1004:
        return appText(text(group, QStringLiteral("refused")));
    default:
        return text(group, QStringLiteral("other")).arg(error.description).arg(error.code);
    }
}

void LiveHlsWatcher::showHlsErrorAlert(const PlayerError& error)
{
    const QString message = hlsErrorMessage(error);
    QPointer<LiveHlsWatcher> self(this);
    DispatchQueue::main().async([self, message] {
        if (!self)
            return;
        ViewController* from = self->presenter();
        if (!from)
            return;
        auto* alert = new AlertController(appText(texts().value(QStringLiteral("alertTitle"))), message);
        alert->addAction({ appText(texts().value(QStringLiteral("button"))), AlertAction::Style::Default, {} });
        // Over the player when it is up; the player stays open behind the alert.
        from->topMostPresentedViewController()->presentViewController(alert, true);
    });
}
