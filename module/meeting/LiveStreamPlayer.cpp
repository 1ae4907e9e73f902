#include "meeting/LiveStreamPlayer.h"

#include "finance/FinanceCalls.h"
#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "media/MediaPlayer.h"
#include "media/SoundOutput.h"
#include "meeting/MeetingDetailPage.h"
#include "meeting/MeetingDetailParts.h"
#include "os/Log.h"
#include "shell/AppStrings.h"

#include <QGestureEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace meeting {

// The picture area: paints the player's last frame as the player lays it out.
class PlayerCanvas : public QWidget {
public:
    PlayerCanvas(const LiveStreamPlayer* player, QWidget* parent)
        : QWidget(parent)
        , player_(player)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette::black);
        painter.setClipRect(rect());
        player_->paintPicture(painter, size());
    }

private:
    const LiveStreamPlayer* player_;
};

using namespace detailparts;

namespace {

QPushButton* circleButton(const QString& name, const QString& glyph, QWidget* parent)
{
    auto* button = new QPushButton(glyph, parent);
    button->setObjectName(name);
    button->setFixedSize(42, 42);
    return button;
}

void highlight(QPushButton* button, bool on)
{
    button->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { background: %1; color: @white; border: none; "
                                                        "border-radius: 21px; font-size: 18px; }")
            .arg(kit::css(on ? palette::accent : palette::blackAlpha43))));
}

QWidget* overlayCard(const QString& name, bool opaque, QWidget* parent, QVBoxLayout** cardColumn)
{
    auto* cover = new QWidget(parent);
    cover->setObjectName(name);
    cover->setAttribute(Qt::WA_StyledBackground);
    QString selector = name;
    selector.replace(QLatin1Char('.'), QStringLiteral("\\."));
    cover->setStyleSheet(palette::sheet(QStringLiteral("#%1 { background: %2; }")
            .arg(selector, opaque ? kit::css(palette::black) : QStringLiteral("transparent"))));
    auto* outer = new QVBoxLayout(cover);
    QWidget* box = card(name + QStringLiteral("Card"), cover, palette::blackAlpha87);
    box->setFixedWidth(260);
    *cardColumn = new QVBoxLayout(box);
    (*cardColumn)->setContentsMargins(20, 20, 20, 16);
    (*cardColumn)->setSpacing(10);
    outer->addStretch();
    outer->addWidget(box, 0, Qt::AlignHCenter);
    outer->addStretch();
    return cover;
}

} // namespace

LiveStreamPlayer::LiveStreamPlayer(QString url, QString title, QWidget* parent)
    : QWidget(parent)
    , url_(std::move(url))
    , title_(std::move(title))
    , engine_(shell::EngineRef::of(parent))
{
    setObjectName(QStringLiteral("LiveStreamPlayer"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#LiveStreamPlayer { background: @black; }")));
    firstFrameTimer_.setCallback([this] {
        model_.firstFrameShown = true;
        render();
    });
    grabGesture(Qt::PinchGesture);
    build();
    render();
    _initPlayer();
}

LiveStreamPlayer::~LiveStreamPlayer()
{
    firstFrameTimer_.stop();
    disposeController();
}

QString LiveStreamPlayer::t(const char* key) const
{
    return shell::S(this).text(QLatin1String(key));
}

PlayerValue LiveStreamPlayer::value() const
{
    PlayerValue value;
    if (!controller_)
        return value;
    value.durationMs = controller_->duration();
    value.positionMs = controller_->position();
    using Status = media::MediaPlayer::Status;
    value.playing = controller_->playbackState() == media::MediaPlayer::State::Playing;
    const Status status = controller_->mediaStatus();
    value.buffering = status == Status::Buffering || status == Status::Stalled || status == Status::Loading;
    value.initialized = status != Status::NoMedia && status != Status::Loading && status != Status::Invalid;
    value.width = nativeSize_.width();
    value.height = nativeSize_.height();
    return value;
}

void LiveStreamPlayer::build()
{
    view_ = new PlayerCanvas(this, this);
    view_->setObjectName(QStringLiteral("livePlayer.picture"));
    view_->installEventFilter(this);
    view_->grabGesture(Qt::PinchGesture);

    // Top overlay.
    top_ = new QWidget(this);
    top_->setObjectName(QStringLiteral("livePlayer.top"));
    top_->setAttribute(Qt::WA_StyledBackground);
    top_->setStyleSheet(palette::sheet(QStringLiteral("#livePlayer\\.top { background: qlineargradient(x1:0, y1:0, "
                                                      "x2:0, y2:1, stop:0 @blackAlpha87, stop:1 transparent); }")));
    auto* topRow = new QHBoxLayout(top_);
    topRow->setContentsMargins(12, 12, 12, 12);
    QPushButton* back = circleButton(QStringLiteral("livePlayer.back"), QStringLiteral("‹"), top_);
    highlight(back, false);
    connect(back, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
    auto* middle = new QVBoxLayout;
    auto* badges = new QHBoxLayout;
    QLabel* live = pill(QStringLiteral("livePlayer.live"), palette::red55, top_);
    live->setText(t("livePlayer.badge"));
    orientation_ = pill(QStringLiteral("livePlayer.orientation"), palette::whiteAlpha24, top_);
    badges->addWidget(live);
    badges->addWidget(orientation_);
    // Without a sound output the picture plays alone: the viewer is told why it is silent.
    if (!media::soundOutput()) {
        QLabel* noSound = pill(QStringLiteral("livePlayer.noSound"), palette::whiteAlpha24, top_);
        noSound->setText(t("livePlayer.noSound"));
        badges->addWidget(noSound);
    }
    badges->addStretch();
    titleLabel_ = textLabel(QStringLiteral("livePlayer.title"), 15, 600, palette::white, top_);
    titleLabel_->setText(titleLabel_->fontMetrics().elidedText(title_, Qt::ElideRight, 220));
    middle->addLayout(badges);
    middle->addWidget(titleLabel_);
    auto* side = new QVBoxLayout;
    rotate_ = circleButton(QStringLiteral("livePlayer.rotate"), QString(), top_);
    fit_ = circleButton(QStringLiteral("livePlayer.fit"), QString(), top_);
    connect(rotate_, &QPushButton::clicked, this, [this] {
        model_.toggleRotation();
        render();
    });
    connect(fit_, &QPushButton::clicked, this, [this] {
        model_.toggleFit();
        render();
    });
    side->addWidget(rotate_);
    side->addWidget(fit_);
    topRow->addWidget(back, 0, Qt::AlignTop);
    topRow->addLayout(middle, 1);
    topRow->addLayout(side);

    // Bottom overlay.
    bottom_ = new QWidget(this);
    bottom_->setObjectName(QStringLiteral("livePlayer.bottom"));
    bottom_->setAttribute(Qt::WA_StyledBackground);
    bottom_->setStyleSheet(
        palette::sheet(QStringLiteral("#livePlayer\\.bottom { background: qlineargradient(x1:0, y1:1, x2:0, y2:0, "
                                      "stop:0 @blackAlpha87, stop:1 transparent); }")));
    auto* bottomColumn = new QVBoxLayout(bottom_);
    bottomColumn->setContentsMargins(12, 12, 12, 20);
    zoomPanel_ = card(QStringLiteral("livePlayer.zoomPanel"), bottom_, palette::blackAlpha87);
    auto* panelColumn = new QVBoxLayout(zoomPanel_);
    auto* panelHeader = new QHBoxLayout;
    QLabel* heading = textLabel(QStringLiteral("livePlayer.zoomTitle"), 14, 600, palette::white, zoomPanel_);
    heading->setText(t("livePlayer.zoomTitle"));
    QPushButton* reset = new QPushButton(t("livePlayer.reset"), zoomPanel_);
    reset->setObjectName(QStringLiteral("livePlayer.reset"));
    reset->setStyleSheet(
        palette::sheet(QStringLiteral("QPushButton { color: @accent; background: transparent; border: none; }")));
    connect(reset, &QPushButton::clicked, this, [this] {
        model_.changeZoom(1.0);
        render();
    });
    panelHeader->addWidget(heading, 1);
    panelHeader->addWidget(reset);
    panelColumn->addLayout(panelHeader);
    slider_ = new QSlider(Qt::Horizontal, zoomPanel_);
    slider_->setObjectName(QStringLiteral("livePlayer.slider"));
    slider_->setRange(0, 12); // 1.0 to 4.0 in steps of 0.25
    connect(slider_, &QSlider::valueChanged, this, [this](int step) {
        const double zoom = 1.0 + step * LiveStreamPlayerModel::kZoomStep;
        if (zoom == model_.zoom)
            return;
        model_.changeZoom(zoom);
        render();
    });
    panelColumn->addWidget(slider_);
    QLabel* hint = textLabel(QStringLiteral("livePlayer.zoomHint"), 11, 400, palette::whiteAlpha59, zoomPanel_);
    hint->setText(t("livePlayer.zoomHint"));
    panelColumn->addWidget(hint);
    bottomColumn->addWidget(zoomPanel_);
    auto* controls = new QHBoxLayout;
    fitPill_ = pill(QStringLiteral("livePlayer.fitPill"), palette::whiteAlpha24, bottom_);
    sourcePill_ = pill(QStringLiteral("livePlayer.source"), palette::whiteAlpha24, bottom_);
    zoomPill_ = pill(QStringLiteral("livePlayer.zoom"), palette::whiteAlpha24, bottom_);
    zoomOut_ = circleButton(QStringLiteral("livePlayer.zoomOut"), QStringLiteral("−"), bottom_);
    zoomPanelButton_ = circleButton(QStringLiteral("livePlayer.zoomPanelButton"), QStringLiteral("⚲"), bottom_);
    zoomIn_ = circleButton(QStringLiteral("livePlayer.zoomIn"), QStringLiteral("+"), bottom_);
    highlight(zoomOut_, false);
    highlight(zoomIn_, false);
    connect(zoomOut_, &QPushButton::clicked, this, [this] {
        model_.changeZoom(model_.zoom - LiveStreamPlayerModel::kZoomStep);
        render();
    });
    connect(zoomIn_, &QPushButton::clicked, this, [this] {
        model_.changeZoom(model_.zoom + LiveStreamPlayerModel::kZoomStep);
        render();
    });
    connect(zoomPanelButton_, &QPushButton::clicked, this, [this] {
        model_.zoomPanelOpen = !model_.zoomPanelOpen;
        render();
    });
    auto* pills = new QVBoxLayout;
    auto* pillRow = new QHBoxLayout;
    pillRow->addWidget(fitPill_);
    pillRow->addWidget(sourcePill_);
    pillRow->addWidget(zoomPill_);
    pillRow->addStretch();
    pills->addLayout(pillRow);
    controls->addLayout(pills, 1);
    controls->addWidget(zoomOut_);
    controls->addWidget(zoomPanelButton_);
    controls->addWidget(zoomIn_);
    bottomColumn->addLayout(controls);

    // State overlays.
    auto backButton = [this](QWidget* parent, const QString& name) {
        auto* button = new QPushButton(QStringLiteral("‹ ") + t("livePlayer.back"), parent);
        button->setObjectName(name);
        button->setStyleSheet(palette::sheet(
            QStringLiteral("QPushButton { color: @white; background: @whiteAlpha16; border: none; border-radius: 10px; "
                           "padding: 8px 16px; }")));
        connect(button, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
        return button;
    };
    auto spinnerCard = [&](const QString& name, const char* key, bool opaque, bool withBack) {
        QVBoxLayout* column = nullptr;
        QWidget* cover = overlayCard(name, opaque, this, &column);
        QLabel* spinner = textLabel(name + QStringLiteral("Spinner"), 22, 400, palette::white, cover);
        spinner->setText(QStringLiteral("◌"));
        spinner->setAlignment(Qt::AlignCenter);
        QLabel* text = textLabel(name + QStringLiteral("Text"), 14, 400, palette::white, cover);
        text->setText(t(key));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(spinner);
        column->addWidget(text);
        if (withBack)
            column->addWidget(backButton(cover, name + QStringLiteral("Back")), 0, Qt::AlignHCenter);
        if (!opaque)
            cover->setAttribute(Qt::WA_TransparentForMouseEvents);
        return cover;
    };
    entering_ = spinnerCard(QStringLiteral("livePlayer.entering"), "livePlayer.entering", true, true);
    buffering_ = spinnerCard(QStringLiteral("livePlayer.buffering"), "livePlayer.buffering", false, false);
    {
        QVBoxLayout* column = nullptr;
        ended_ = overlayCard(QStringLiteral("livePlayer.ended"), false, this, &column);
        ended_->setStyleSheet(palette::sheet(QStringLiteral("#livePlayer\\.ended { background: @blackAlpha40; }")));
        QLabel* icon = textLabel(QStringLiteral("livePlayer.endedIcon"), 28, 400, palette::white, ended_);
        icon->setText(QStringLiteral("📺"));
        icon->setAlignment(Qt::AlignCenter);
        QLabel* title = textLabel(QStringLiteral("livePlayer.endedTitle"), 16, 600, palette::white, ended_);
        title->setText(t("livePlayer.ended"));
        title->setAlignment(Qt::AlignCenter);
        QLabel* text = textLabel(QStringLiteral("livePlayer.endedText"), 13, 400, palette::whiteAlpha75, ended_);
        text->setText(t("livePlayer.endedText"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(icon);
        column->addWidget(title);
        column->addWidget(text);
        QPushButton* leave = new QPushButton(t("livePlayer.back"), ended_);
        leave->setObjectName(QStringLiteral("livePlayer.endedBack"));
        leave->setStyleSheet(actionSheet(ButtonLook::red));
        leave->setFixedHeight(40);
        connect(leave, &QPushButton::clicked, this, [this] { kit::CustomPop::pop(this); });
        column->addWidget(leave);
    }
    {
        QVBoxLayout* column = nullptr;
        error_ = overlayCard(QStringLiteral("livePlayer.error"), false, this, &column);
        error_->setStyleSheet(palette::sheet(QStringLiteral("#livePlayer\\.error { background: @blackAlpha40; }")));
        QLabel* icon = textLabel(QStringLiteral("livePlayer.errorIcon"), 28, 400, palette::red55, error_);
        icon->setText(QStringLiteral("⚠"));
        icon->setAlignment(Qt::AlignCenter);
        QLabel* title = textLabel(QStringLiteral("livePlayer.errorTitle"), 16, 600, palette::white, error_);
        title->setText(t("livePlayer.failed"));
        title->setAlignment(Qt::AlignCenter);
        errorText_ = textLabel(QStringLiteral("livePlayer.errorText"), 12, 400, palette::whiteAlpha75, error_);
        errorText_->setWordWrap(true);
        errorText_->setAlignment(Qt::AlignCenter);
        column->addWidget(icon);
        column->addWidget(title);
        column->addWidget(errorText_);
        QPushButton* again = new QPushButton(t("livePlayer.reload"), error_);
        again->setObjectName(QStringLiteral("livePlayer.reload"));
        again->setStyleSheet(actionSheet(ButtonLook::red));
        again->setFixedHeight(40);
        connect(again, &QPushButton::clicked, this, [this] { reload(); });
        column->addWidget(again);
        // The cover hides the top bar's back arrow: the card has its own way back.
        column->addWidget(backButton(error_, QStringLiteral("livePlayer.errorBack")), 0, Qt::AlignHCenter);
    }
    connecting_ = spinnerCard(QStringLiteral("livePlayer.connecting"), "livePlayer.connecting", true, true);
}

void LiveStreamPlayer::render()
{
    const PlayerLayers layers = model_.layers();
    const PlayerValue current = value();
    top_->setVisible(layers.controls);
    bottom_->setVisible(layers.controls);
    zoomPanel_->setVisible(model_.zoomPanelOpen);
    entering_->setVisible(layers.entering);
    buffering_->setVisible(layers.buffering);
    ended_->setVisible(layers.ended);
    error_->setVisible(layers.error);
    errorText_->setText(model_.errorMessage.value_or(QString()));
    connecting_->setVisible(layers.connecting);
    const bool turned = model_.quarterTurns % 2 == 1;
    orientation_->setText(turned ? t("livePlayer.rotated") : t("livePlayer.upright"));
    rotate_->setText(turned ? QStringLiteral("⟲") : QStringLiteral("⟳"));
    highlight(rotate_, turned);
    const bool cover = model_.fitMode == PlayerFitMode::cover;
    fit_->setText(cover ? QStringLiteral("⊞") : QStringLiteral("⊡"));
    highlight(fit_, cover);
    highlight(zoomPanelButton_, model_.zoomPanelOpen);
    fitPill_->setText(cover ? t("livePlayer.cover") : t("livePlayer.contain"));
    sourcePill_->setText(
        QString(t("livePlayer.source")).replace(QStringLiteral("{0}"), model_.resolutionLabel(current)));
    zoomPill_->setText(QString(t("livePlayer.zoom")).replace(QStringLiteral("{0}"), model_.zoomLabel()));
    {
        const QSignalBlocker block(slider_);
        slider_->setValue(int(std::lround((model_.zoom - 1.0) / LiveStreamPlayerModel::kZoomStep)));
    }
    // The stacking order of the table: picture, controls, then the state layers.
    view_->lower();
    top_->raise();
    bottom_->raise();
    entering_->raise();
    buffering_->raise();
    ended_->raise();
    error_->raise();
    connecting_->raise();
    placeOverlays();
    layoutPicture();
}

void LiveStreamPlayer::onFrame(const QImage& frame)
{
    frame_ = frame;
    if (frame_.size() != nativeSize_) {
        nativeSize_ = frame_.size();
        _handleControllerUpdated();
    }
    view_->update();
}

void LiveStreamPlayer::paintPicture(QPainter& painter, const QSize& area) const
{
    // Before the start has worked (and without an error) the picture is plain black.
    if (frame_.isNull() || !model_.initialized || area.isEmpty())
        return;
    const PlayerValue current = value();
    const QSize source = model_.sourceSize(current);
    const QSize display = model_.displaySize(current);
    const double sx = double(area.width()) / display.width();
    const double sy = double(area.height()) / display.height();
    const double fit = model_.fitMode == PlayerFitMode::contain ? std::min(sx, sy) : std::max(sx, sy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(area.width() / 2.0, area.height() / 2.0);
    painter.scale(fit * model_.zoom, fit * model_.zoom);
    painter.rotate(90.0 * model_.quarterTurns);
    painter.drawImage(QRectF(-source.width() / 2.0, -source.height() / 2.0, source.width(), source.height()), frame_);
}

void LiveStreamPlayer::layoutPicture()
{
    view_->update();
}

void LiveStreamPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
    layoutPicture();
}

void LiveStreamPlayer::placeOverlays()
{
    const QRect all = rect();
    view_->setGeometry(all);
    top_->setGeometry(0, 0, width(), 120);
    const int bottomHeight = bottom_->sizeHint().height();
    bottom_->setGeometry(0, height() - bottomHeight, width(), bottomHeight);
    for (QWidget* cover : { entering_, buffering_, ended_, error_, connecting_ })
        cover->setGeometry(all);
}

bool LiveStreamPlayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::MouseButtonRelease) {
        model_.toggleControls();
        render();
        placeOverlays();
        return true;
    }
    if (watched == view_ && event->type() == QEvent::Gesture)
        return LiveStreamPlayer::event(event);
    return QWidget::eventFilter(watched, event);
}

bool LiveStreamPlayer::event(QEvent* event)
{
    if (event->type() == QEvent::Gesture) {
        auto* gesture = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gesture->gesture(Qt::PinchGesture))) {
            if (pinch->state() == Qt::GestureStarted)
                zoomAtGestureStart_ = model_.zoom;
            model_.changeZoom(zoomAtGestureStart_ * pinch->totalScaleFactor());
            render();
            return true;
        }
    }
    return QWidget::event(event);
}

QCoro::Task<void> LiveStreamPlayer::_initPlayer()
{
    QPointer<LiveStreamPlayer> self(this);
    const quint64 round = ++round_;
    // The host readies the phone's audio for playback; any failure is ignored.
    const shell::EngineRef engine = engine_;
    co_await finance::callEngineHost(
        engine, MeetingDetailPage::kMeetingChannel, QStringLiteral("prepareLivePlaybackAudio"));
    if (!self || round != round_)
        co_return;
    using Player = media::MediaPlayer;
    // The player reads the live stream on a thread of its own: a stalled
    // stream holds that thread in its read, and stopping the player there
    // waits for it, never this page.
    controller_ = new Player(Player::Threading::Own, this);
    connect(controller_, &Player::frameReady, this, [this](const QImage& frame) { onFrame(frame); });
    const auto update = [this] { _handleControllerUpdated(); };
    connect(controller_, &Player::mediaStatusChanged, this, update);
    connect(controller_, &Player::playbackStateChanged, this, update);
    connect(controller_, &Player::positionChanged, this, update);
    connect(controller_, &Player::durationChanged, this, update);
    connect(controller_, &Player::errorOccurred, this, [this](Player::Error error, const QString& message) {
        // Only a failure of the start shows; later errors surface as buffering or the end.
        if (model_.initialized)
            return;
        // The player's own words go to the log; the viewer reads what it means.
        Log::warn(QStringLiteral("[LiveStreamPlayer] start failed: ") + message);
        model_.failed(error == Player::Error::Resource || error == Player::Error::Network ? t("livePlayer.notReady")
                                                                                          : t("livePlayer.unplayable"));
        render();
    });
    const QUrl url(url_);
    if (!url.isValid() || url.scheme().isEmpty()) {
        model_.failed(QStringLiteral("Invalid URL: ") + url_);
        render();
        co_return;
    }
    controller_->setVolume(1.0f);
    controller_->setSource(url);
    controller_->play();
    render();
}

void LiveStreamPlayer::_handleControllerUpdated()
{
    if (!controller_)
        return;
    const PlayerValue current = value();
    bool changed = false;
    if (!model_.initialized && !model_.errorMessage && current.initialized) {
        model_.started();
        changed = true;
    }
    if (model_.showsFirstPicture(current, firstFrameTimer_.isActive()))
        firstFrameTimer_.start(200, false);
    changed = model_.onValue(current) || changed;
    if (changed)
        render();
    else
        sourcePill_->setText(
            QString(t("livePlayer.source")).replace(QStringLiteral("{0}"), model_.resolutionLabel(current)));
}

void LiveStreamPlayer::disposeController()
{
    if (!controller_)
        return;
    controller_->disconnect(this);
    controller_->stop();
    controller_->deleteLater();
    controller_ = nullptr;
    nativeSize_ = {};
    frame_ = {};
}

void LiveStreamPlayer::reload()
{
    disposeController();
    model_.reload();
    render();
    _initPlayer();
}

void LiveStreamPlayer::setUrl(const QString& url)
{
    if (url == url_)
        return;
    url_ = url;
    firstFrameTimer_.stop();
    disposeController();
    model_.resetForUrl();
    render();
    _initPlayer();
}

} // namespace meeting
