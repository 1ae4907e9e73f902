#include "VoiceRoomListeningPlayer.h"

#include "ClockAnimation.h"
#include "VoiceRoomPageState.h"
#include "VoiceRoomPageWidgets.h"
#include "VoiceRoomPlayerDelay.h"
#include "VoiceRoomPlayerRecovery.h"
#include "kit/Palette.h"
#include "kit/Spinner.h"
#include "media/SoundOutput.h"
#include "shell/AppStrings.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace voiceroom {
namespace {

QString str(const QString& key)
{
    return shell::S().text(key);
}

// The 36-point status circle: its icon, or the waveform while playing.
class StatusIcon : public QWidget {
public:
    StatusIcon(ClockAnimation* wave, QWidget* parent)
        : QWidget(parent)
        , wave_(wave)
    {
        setFixedSize(36, 36);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(wave_, &ClockAnimation::ticked, this, [this] {
            if (icon_ == PlayerBarFace::Icon::Waveform)
                update();
        });
    }
    void setIcon(PlayerBarFace::Icon icon)
    {
        icon_ = icon;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = icon_ == PlayerBarFace::Icon::Failed ? palette::voiceRoom::playerFailed
            : icon_ == PlayerBarFace::Icon::WeakNetwork          ? palette::voiceRoom::playerWeak
                                                                 : palette::voiceRoom::playerIdle;
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(rect());
        QFont f = p.font();
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        switch (icon_) {
        case PlayerBarFace::Icon::Failed:
            p.setPen(palette::voiceRoom::red);
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("!"));
            break;
        case PlayerBarFace::Icon::WeakNetwork: {
            // Two arcs over a dot: a Wi-Fi mark.
            p.setPen(QPen(palette::voiceRoom::amber, 2, Qt::SolidLine, Qt::RoundCap));
            const QPointF c(18, 24);
            for (double r : { 6.0, 11.0 })
                p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(palette::voiceRoom::amber);
            p.drawEllipse(c, 1.8, 1.8);
            break;
        }
        case PlayerBarFace::Icon::Waveform: {
            const std::array<double, 3> h = playerWaveHeights(wave_->value());
            p.setPen(Qt::NoPen);
            p.setBrush(palette::voiceRoom::pink);
            const double total = 3 * 3 + 2 * 1;
            double x = (width() - total) / 2;
            for (double height : h) {
                p.drawRoundedRect(QRectF(x, (this->height() - height) / 2, 3, height), 2, 2);
                x += 4;
            }
            break;
        }
        case PlayerBarFace::Icon::Headphones:
            p.setPen(palette::voiceRoom::pink);
            p.drawText(rect(), Qt::AlignCenter, QStringLiteral("🎧"));
            break;
        case PlayerBarFace::Icon::Spinner:
            break;
        }
    }

private:
    ClockAnimation* wave_;
    PlayerBarFace::Icon icon_ = PlayerBarFace::Icon::Headphones;
};

} // namespace

PlayerBarFace playerBarFace(const PlayerBarFlags& f)
{
    PlayerBarFace face;
    if (f.exiting)
        face.titleKey = QStringLiteral("voiceroom.player.exiting");
    else if (f.failed)
        face.titleKey = QStringLiteral("voiceroom.player.failed");
    else if (f.weakNetwork)
        face.titleKey = QStringLiteral("voiceroom.player.weakNetwork");
    else if (f.buffering && f.quickRecovery)
        face.titleKey = QStringLiteral("voiceroom.player.recovering");
    else if (f.buffering)
        face.titleKey = QStringLiteral("voiceroom.player.connecting");
    else if (f.playing)
        face.titleKey = QStringLiteral("voiceroom.player.playing");
    else if (f.hasUrl)
        face.titleKey = QStringLiteral("voiceroom.player.connecting");
    else
        face.titleKey = QStringLiteral("voiceroom.player.waiting");
    face.titleRed = f.failed;
    face.lineRetries = f.failed || f.weakNetwork;
    face.lineKey = f.weakNetwork ? QStringLiteral("voiceroom.player.retryWeak")
        : f.failed               ? QStringLiteral("voiceroom.player.retry")
                                 : QStringLiteral("voiceroom.player.shared");
    face.live = f.playing;
    face.icon = f.failed ? PlayerBarFace::Icon::Failed
        : f.weakNetwork  ? PlayerBarFace::Icon::WeakNetwork
        : f.buffering    ? PlayerBarFace::Icon::Spinner
        : f.playing      ? PlayerBarFace::Icon::Waveform
                         : PlayerBarFace::Icon::Headphones;
    return face;
}

std::array<double, 3> playerWaveHeights(double v)
{
    return { 16 * (0.4 + 0.6 * v), 16 * (0.9 - 0.4 * v), 16 * (0.4 + 0.6 * (1 - v)) };
}

VoiceRoomAudioPlayerBarView::VoiceRoomAudioPlayerBarView(VoiceRoomAudioPlayback* shared, QString url,
    bool quickRecovery, bool alreadyLive, VoiceRoomAudioPlayerBar::StateCallback onStateChanged, QWidget* parent)
    : QWidget(parent)
    , shared_(shared)
    , quickRecovery_(quickRecovery)
    , hasUrl_(!url.isEmpty())
    , wave_(new ClockAnimation(this))
{
    setObjectName(QStringLiteral("voiceRoomPlayer.bar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#voiceRoomPlayer\\.bar { background: @blackAlpha40; border: 1px "
                                                "solid @whiteAlpha11; border-radius: 14px; }")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 12, 8);
    row->setSpacing(10);
    icon_ = new StatusIcon(wave_, this);
    spinner_ = new kit::Spinner(18, palette::voiceRoom::pink, icon_);
    spinner_->move(9, 9);
    row->addWidget(icon_);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("voiceRoomPlayer.title"));
    title_->setTextFormat(Qt::PlainText);
    lines->addWidget(title_);
    line_ = new QPushButton(this);
    line_->setObjectName(QStringLiteral("voiceRoomPlayer.line"));
    line_->setFlat(true);
    lines->addWidget(line_, 0, Qt::AlignLeft);
    row->addLayout(lines, 1);
    live_ = new QLabel(QStringLiteral("● ") + str(QStringLiteral("voiceroom.player.live")), this);
    live_->setObjectName(QStringLiteral("voiceRoomPlayer.live"));
    live_->setStyleSheet(palette::sheet(QStringLiteral("color: @voiceRoom.pink; font-size: 11px; font-weight: 700;")));
    row->addWidget(live_);
    wave_->start(900, ClockAnimation::Mode::PingPong);

    // The bar reports from its first steps on, before it is held here.
    QPointer<VoiceRoomAudioPlayerBarView> self(this);
    auto report = [self, onStateChanged = std::move(onStateChanged)](bool playing, bool loading, bool error) {
        if (self)
            self->updateFace();
        if (onStateChanged)
            onStateChanged(playing, loading, error);
    };
    bar_ = new VoiceRoomAudioPlayerBar(shared, std::move(url), quickRecovery, alreadyLive, report, this);
    connect(line_, &QPushButton::clicked, this, [this] {
        if (face_.lineRetries)
            bar_->reload();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState appState) {
        if (appState == Qt::ApplicationActive)
            bar_->onAppResumed();
        else
            bar_->onAppPaused();
    });
    updateFace();
}

VoiceRoomAudioPlayerBarView::~VoiceRoomAudioPlayerBarView()
{
    // The bar goes first, so that its last words find this face still whole.
    delete bar_;
    bar_ = nullptr;
}

void VoiceRoomAudioPlayerBarView::updateFace()
{
    if (!bar_)
        return;
    PlayerBarFlags flags;
    flags.exiting = shared_ && shared_->sharedExiting;
    flags.failed = bar_->hasError();
    flags.weakNetwork = bar_->weakNetwork();
    flags.buffering = bar_->isLoading();
    flags.playing = bar_->isPlaying();
    flags.quickRecovery = quickRecovery_;
    flags.hasUrl = hasUrl_;
    face_ = playerBarFace(flags);
    title_->setText(str(face_.titleKey));
    title_->setStyleSheet(
        palette::sheet(face_.titleRed ? QStringLiteral("color: @voiceRoom.red; font-size: 13px; font-weight: 600;")
                                      : QStringLiteral("color: @white; font-size: 13px; font-weight: 600;")));
    // Playing on a machine without a sound output: the stream is there, its sound cannot be.
    line_->setText(
        str(flags.playing && !media::soundOutput() ? QStringLiteral("voiceroom.player.noSound") : face_.lineKey));
    line_->setCursor(face_.lineRetries ? Qt::PointingHandCursor : Qt::ArrowCursor);
    line_->setStyleSheet(palette::sheet(face_.lineRetries
            ? QStringLiteral("QPushButton { color: @voiceRoom.amber; font-size: 11px; border: none; padding: 0; "
                             "text-decoration: underline; text-align: left; }")
            : QStringLiteral("QPushButton { color: @whiteAlpha50; font-size: 11px; border: none; padding: 0; "
                             "text-align: left; }")));
    live_->setVisible(face_.live);
    spinner_->setVisible(face_.icon == PlayerBarFace::Icon::Spinner);
    static_cast<StatusIcon*>(icon_)->setIcon(face_.icon);
}

VoiceRoomListeningSlot::VoiceRoomListeningSlot(VoiceRoomPageState* state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
{
    setObjectName(QStringLiteral("voiceRoomPlayer.slot"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    recovery_ = new VoiceRoomPlayerRecovery(state, {}, this);
    if (auto* shared = dynamic_cast<VoiceRoomAudioPlayback*>(state->audience()))
        recovery_->setSharedPlayback(shared);
    // Interruptions reported by the host end in a restart or a rebuild.
    connect(state, &VoiceRoomPageState::audienceInterruption, recovery_,
        [this](bool ended, bool resume) { recovery_->onInterruption(ended, resume); });
    connect(state, &VoiceRoomPageState::changed, this, &VoiceRoomListeningSlot::refresh);
    refresh();
}

void VoiceRoomListeningSlot::refresh()
{
    // A bar reports while it is made, and its report changes the room.
    if (refreshing_ || !state_)
        return;
    const std::optional<QString> key = state_->_audioPlayerKey();
    if (key && !state_->_hlsDelayMeasured)
        measureHlsDelayFromM3u8(state_, state_->_resolvedHlsUrl());
    if (key == key_)
        return;
    refreshing_ = true;
    delete view_;
    key_ = key;
    auto* shared = dynamic_cast<VoiceRoomAudioPlayback*>(state_->audience());
    if (key && shared) {
        QPointer<VoiceRoomPlayerRecovery> recovery(recovery_);
        view_ = new VoiceRoomAudioPlayerBarView(
            shared, state_->_resolvedHlsUrl(), state_->_audienceQuickRecovery, state_->_isLive(),
            [recovery](bool playing, bool buffering, bool error) {
                if (recovery)
                    recovery->onStateChanged(playing, buffering, error);
            },
            this);
        view_->adjustSize();
        view_->show();
    }
    refreshing_ = false;
}

} // namespace voiceroom
