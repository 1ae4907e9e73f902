#include "meeting/LiveStreamPage.h"

#include "companions/CompanionDialog.h"
#include "finance/FinanceCalls.h"
#include "kit/CustomPop.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "meeting/MeetingDetailPage.h"
#include "meeting/MeetingDetailParts.h"
#include "shell/AppStrings.h"
#include "veneer/EngineContext.h"
#include "veneer/EventChannel.h"

#include <QAbstractAnimation>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>

namespace meeting {

using namespace detailparts;

namespace {

QString toggleSheet(bool active, const QColor& accent)
{
    if (!active)
        return palette::sheet(QStringLiteral("QPushButton { background: @whiteAlpha11; color: @whiteAlpha50; border: "
                                             "1px solid @whiteAlpha16; border-radius: 14px; font-size: 14px; }"));
    return palette::sheet(
        QStringLiteral("QPushButton { background: @whiteAlpha16; color: @white; border: 1px solid %1; "
                       "border-radius: 14px; font-size: 14px; }")
            .arg(kit::css(accent)));
}

} // namespace

LiveStreamPage::LiveStreamPage(QString rtmpUrl, QString title, QWidget* parent)
    : QWidget(parent)
    , rtmpUrl_(std::move(rtmpUrl))
    , title_(std::move(title))
    , engine_(shell::EngineRef::of(parent))
{
    setObjectName(QStringLiteral("LiveStreamPage"));
    model_.message = t("liveHost.ready");
    build();
    render();
    elapsedTimer_.setCallback([this] {
        ++model_.elapsed;
        render();
    });
    if (veneer::EngineContext* engine = engine_.get()) {
        QPointer<LiveStreamPage> self(this);
        veneer::EventChannel(engine->messenger(), MeetingDetailPage::kLiveEvents)
            .listen({}, [self](const QVariant& event) {
                if (self)
                    self->onEvent(event);
            });
        listening_ = true;
    }
}

LiveStreamPage::~LiveStreamPage()
{
    elapsedTimer_.stop();
    if (listening_) {
        if (veneer::EngineContext* engine = engine_.get())
            veneer::EventChannel(engine->messenger(), MeetingDetailPage::kLiveEvents).cancel();
    }
}

QString LiveStreamPage::t(const char* key) const
{
    return shell::S(this).text(QLatin1String(key));
}

void LiveStreamPage::build()
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(QStringLiteral("#LiveStreamPage { background: @grey13; }")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 28);
    column->setSpacing(16);

    auto* top = new QHBoxLayout;
    close_ = new QPushButton(QStringLiteral("✕"), this);
    close_->setObjectName(QStringLiteral("liveHost.close"));
    close_->setFixedSize(40, 40);
    close_->setStyleSheet(palette::sheet(QStringLiteral("QPushButton { background: @whiteAlpha16; color: @white; "
                                                        "border: none; border-radius: 20px; font-size: 16px; }")));
    connect(close_, &QPushButton::clicked, this, [this] {
        if (model_.state == LiveState::live)
            _confirmStop();
        else
            leave();
    });
    titleLabel_ = textLabel(QStringLiteral("liveHost.title"), 16, 600, palette::white, this);
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setText(title_);
    badge_ = pill(QStringLiteral("liveHost.badge"), palette::red55, this);
    badge_->setAlignment(Qt::AlignCenter);
    // The live badge's dot fades out and in, 800 ms each way, while it shows.
    pulseDot_ = textLabel(QStringLiteral("liveHost.pulseDot"), 8, 400, palette::red55, this);
    pulseDot_->setText(QStringLiteral("●"));
    auto* fade = new QGraphicsOpacityEffect(pulseDot_);
    pulseDot_->setGraphicsEffect(fade);
    auto* pulse = new QSequentialAnimationGroup(this);
    for (const auto& [from, to] : { std::pair { 0.0, 1.0 }, std::pair { 1.0, 0.0 } }) {
        auto* step = new QPropertyAnimation(fade, "opacity", pulse);
        step->setDuration(800);
        step->setStartValue(from);
        step->setEndValue(to);
        pulse->addAnimation(step);
    }
    pulse->setLoopCount(-1);
    pulse_ = pulse;
    auto* blank = new QWidget(this);
    blank->setFixedSize(40, 40);
    top->addWidget(close_);
    top->addWidget(titleLabel_, 1);
    auto* badgeRow = new QHBoxLayout;
    badgeRow->setSpacing(6);
    badgeRow->addStretch();
    badgeRow->addWidget(pulseDot_);
    badgeRow->addWidget(badge_);
    badgeRow->addStretch();
    top->addLayout(badgeRow, 1);
    top->addWidget(blank);
    column->addLayout(top);

    camera_ = textLabel(QStringLiteral("liveHost.camera"), 56, 400, palette::white, this);
    camera_->setFixedSize(140, 140);
    camera_->setAlignment(Qt::AlignCenter);
    column->addSpacing(24);
    column->addWidget(camera_, 0, Qt::AlignHCenter);

    auto* statusRow = new QHBoxLayout;
    spinner_ = textLabel(QStringLiteral("liveHost.spinner"), 14, 400, palette::red55, this);
    status_ = textLabel(QStringLiteral("liveHost.status"), 14, 400, palette::whiteAlpha75, this);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignCenter);
    statusRow->addWidget(spinner_);
    statusRow->addWidget(status_, 1);
    column->addLayout(statusRow);

    QWidget* rtmp = card(QStringLiteral("liveHost.rtmpCard"), this, palette::whiteAlpha11);
    auto* rtmpColumn = new QVBoxLayout(rtmp);
    rtmpColumn->setContentsMargins(14, 10, 14, 10);
    auto* rtmpHeader = new QHBoxLayout;
    pushLabel_ = textLabel(QStringLiteral("liveHost.pushLabel"), 12, 600, palette::whiteAlpha59, rtmp);
    pushLabel_->setText(t("detailLive.pushLabel"));
    copy_ = iconButton(QStringLiteral("liveHost.copy"), t("liveHost.copy"), rtmp);
    copy_->setFixedWidth(48);
    connect(copy_, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(rtmpUrl_);
        kit::showToast(this, t("detailLive.pushCopied"));
    });
    rtmpHeader->addWidget(pushLabel_, 1);
    rtmpHeader->addWidget(copy_);
    rtmpColumn->addLayout(rtmpHeader);
    pushUrl_ = textLabel(QStringLiteral("liveHost.pushUrl"), 12, 400, palette::white, rtmp);
    pushUrl_->setStyleSheet(pushUrl_->styleSheet() + QStringLiteral("font-family: monospace;"));
    pushUrl_->setWordWrap(true);
    pushUrl_->setMaximumHeight(34);
    pushUrl_->setText(rtmpUrl_);
    rtmpColumn->addWidget(pushUrl_);
    column->addWidget(rtmp);

    auto* toggles = new QHBoxLayout;
    cameraCard_ = new QPushButton(this);
    cameraCard_->setObjectName(QStringLiteral("liveHost.cameraToggle"));
    cameraCard_->setFixedHeight(72);
    connect(cameraCard_, &QPushButton::clicked, this, [this] {
        toggle(model_.toggleFront(), [this] { model_.frontCamera = !model_.frontCamera; }, "liveHost.cameraFailed");
    });
    micCard_ = new QPushButton(this);
    micCard_->setObjectName(QStringLiteral("liveHost.micToggle"));
    micCard_->setFixedHeight(72);
    connect(micCard_, &QPushButton::clicked, this,
        [this] { toggle(model_.toggleMute(), [this] { model_.muted = !model_.muted; }, "liveHost.micFailed"); });
    toggles->addWidget(cameraCard_);
    toggles->addWidget(micCard_);
    column->addLayout(toggles);
    column->addStretch();

    start_ = actionButton(QStringLiteral("liveHost.start"), ButtonLook::red, this);
    start_->setFixedHeight(52);
    connect(start_, &QPushButton::clicked, this, [this] { _startLive(); });
    stop_ = new QPushButton(this);
    stop_->setObjectName(QStringLiteral("liveHost.stop"));
    stop_->setFixedHeight(52);
    stop_->setStyleSheet(palette::sheet(QStringLiteral(
        "QPushButton { background: @grey33; color: @white; border: none; border-radius: 12px; font-size: 16px; }")));
    connect(stop_, &QPushButton::clicked, this, [this] { _confirmStop(); });
    column->addWidget(start_);
    column->addWidget(stop_);
}

void LiveStreamPage::render()
{
    const bool live = model_.state == LiveState::live;
    titleLabel_->setVisible(!live);
    badge_->setVisible(live);
    pulseDot_->setVisible(live);
    if (live && pulse_->state() != QAbstractAnimation::Running)
        pulse_->start();
    else if (!live)
        pulse_->stop();
    badge_->setText(
        QString(t("liveHost.badge")).replace(QStringLiteral("{0}"), LiveStreamModel::elapsedText(model_.elapsed)));
    camera_->setText(model_.frontCamera ? QStringLiteral("☺") : QStringLiteral("🎥"));
    camera_->setStyleSheet(
        palette::sheet(QStringLiteral("color: %1; font-size: 56px; border: 3px solid %1; border-radius: 70px;")
                .arg(kit::css(live ? palette::red55 : palette::whiteAlpha50))));
    const QString side = model_.frontCamera ? t("liveHost.frontCamera") : t("liveHost.backCamera");
    spinner_->setVisible(model_.state == LiveState::connecting || model_.state == LiveState::error);
    spinner_->setText(model_.state == LiveState::error ? QStringLiteral("⚠") : QStringLiteral("◌"));
    switch (model_.state) {
    case LiveState::connecting:
        status_->setText(t("liveHost.connecting"));
        break;
    case LiveState::error:
        status_->setText(model_.message);
        break;
    case LiveState::live:
        status_->setText(QString(t("liveHost.bitrate"))
                .replace(QStringLiteral("{0}"), QString::number(model_.bitrateMbps, 'f', 1))
                .replace(QStringLiteral("{1}"), side));
        break;
    case LiveState::setup:
        status_->setText(QString(t("liveHost.willUse"))
                .replace(QStringLiteral("{0}"), model_.frontCamera ? t("liveHost.front") : t("liveHost.back")));
        break;
    }
    cameraCard_->setText(QStringLiteral("⟲\n") + side);
    cameraCard_->setStyleSheet(toggleSheet(model_.frontCamera, palette::accent));
    micCard_->setText(
        (model_.muted ? QStringLiteral("🔇\n") + t("liveHost.muted") : QStringLiteral("🎙\n") + t("liveHost.micOn")));
    micCard_->setStyleSheet(toggleSheet(!model_.muted, palette::finance::green));
    start_->setVisible(model_.state == LiveState::setup || model_.state == LiveState::error);
    start_->setText(QStringLiteral("◉ ") + t("detailLive.start"));
    stop_->setVisible(live);
    stop_->setText(QStringLiteral("■ ") + t("liveHost.end"));
}

void LiveStreamPage::onEvent(const QVariant& event)
{
    switch (model_.onEvent(event, t("liveHost.connectFailed"))) {
    case LiveStreamModel::Effect::none:
        return;
    case LiveStreamModel::Effect::rebuild:
        break;
    case LiveStreamModel::Effect::restartClock:
        elapsedTimer_.stop();
        elapsedTimer_.start(1000);
        break;
    case LiveStreamModel::Effect::close:
        elapsedTimer_.stop();
        leave();
        return;
    }
    render();
}

QCoro::Task<void> LiveStreamPage::_startLive()
{
    QPointer<LiveStreamPage> self(this);
    model_.startAsked();
    render();
    const QVariantMap arguments { { QStringLiteral("rtmpUrl"), rtmpUrl_ }, { QStringLiteral("title"), title_ },
        { QStringLiteral("useFrontCamera"), model_.frontCamera }, { QStringLiteral("muted"), model_.muted } };
    const shell::EngineRef engine = engine_;
    const veneer::MethodResponse answer = co_await finance::callEngineHost(
        engine, MeetingDetailPage::kMeetingChannel, QStringLiteral("startLiveStream"), arguments);
    if (!self)
        co_return;
    if (!answer.isSuccess()) {
        const QString error
            = answer.message.isEmpty() ? answer.code : answer.code + QStringLiteral(": ") + answer.message;
        model_.startFailed(QString(t("liveHost.startFailed")).replace(QStringLiteral("{0}"), error));
        render();
    }
}

QCoro::Task<void> LiveStreamPage::_confirmStop()
{
    QPointer<LiveStreamPage> self(this);
    const QVariant answer = co_await companions::CompanionDialog::show(this, QStringLiteral("liveHost.stopDialog"),
        t("liveHost.end"), t("liveHost.endQuestion"), nullptr, { t("liveHost.keepGoing"), t("liveHost.end") }, 1);
    if (!self)
        co_return;
    if (answer.isValid() && answer.toInt() == 1)
        co_await _stopLive();
}

QCoro::Task<void> LiveStreamPage::_stopLive()
{
    QPointer<LiveStreamPage> self(this);
    const shell::EngineRef engine = engine_;
    co_await finance::callEngineHost(engine, MeetingDetailPage::kMeetingChannel, QStringLiteral("stopLiveStream"));
    if (!self)
        co_return;
    elapsedTimer_.stop();
    leave();
}

QCoro::Task<void> LiveStreamPage::toggle(QString method, std::function<void()> undo, const char* failedKey)
{
    render();
    if (method.isEmpty())
        co_return;
    QPointer<LiveStreamPage> self(this);
    const veneer::MethodResponse answer
        = co_await finance::callEngineHost(engine_, MeetingDetailPage::kMeetingChannel, method);
    if (!self || answer.isSuccess())
        co_return;
    // The publisher did not change: the switch shows what is streamed, not what was asked.
    undo();
    render();
    kit::showToast(this, t(failedKey), kit::ToastKind::error);
}

void LiveStreamPage::leave()
{
    kit::CustomPop::pop(this);
}

} // namespace meeting
