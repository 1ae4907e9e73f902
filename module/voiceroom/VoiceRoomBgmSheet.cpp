#include "VoiceRoomBgmSheet.h"

#include "VoiceRoomPageState.h"
#include "VoiceRoomSheet.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace voiceroom {
namespace {

QString text(const char* key)
{
    return shell::S().text(QLatin1String("voiceroom.b.") + QLatin1String(key));
}

QPushButton* commandButton(const QString& name, const QString& style, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedHeight(36);
    button->setStyleSheet(style);
    return button;
}

} // namespace

VoiceRoomBgmSheet::VoiceRoomBgmSheet(VoiceRoomBgmControl* control, QWidget* parent)
    : QWidget(parent)
    , control_(control)
{
    setObjectName(QStringLiteral("voiceRoomBgm.sheet"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(palette::sheet(
        QStringLiteral("#voiceRoomBgm\\.sheet { background: @voiceRoomB.sheet; border-top-left-radius: 20px; "
                       "border-top-right-radius: 20px; } QLabel { color: @white; font-size: 13px; }")));
    panel_ = control ? control->current() : VoiceRoomBgmStatus {};
    selectedVolume_ = panel_.volume > 0 ? panel_.volume : 0.35;
    selectedTitle_ = panel_.title.value_or(QString()).trimmed();
    pickFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QString(), QString(), QStringLiteral("*.mp3 *.m4a *.aac *.wav *.ogg"));
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 20);
    column->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("♪ ") + text("bgmTitle"), this);
    title->setStyleSheet(palette::sheet(QStringLiteral("color: @white; font-size: 17px; font-weight: bold;")));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("voiceRoomBgm.status"));
    status_->setStyleSheet(palette::sheet(QStringLiteral(
        "color: @white; background: @whiteAlpha11; border-radius: 10px; padding: 2px 8px; font-size: 12px;")));
    status_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    titleRow->addWidget(status_, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    url_ = new QLineEdit(panel_.url.value_or(QString()), this);
    url_->setObjectName(QStringLiteral("voiceRoomBgm.url"));
    url_->setPlaceholderText(text("bgmUrlHint"));
    url_->setStyleSheet(palette::sheet(QStringLiteral(
        "QLineEdit { background: @whiteAlpha11; color: @white; border: none; border-radius: 10px; padding: 8px; }")));
    column->addWidget(url_);
    upload_ = new QPushButton(this);
    upload_->setObjectName(QStringLiteral("voiceRoomBgm.upload"));
    upload_->setFixedHeight(38);
    upload_->setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { background: @whiteAlpha11; color: @white; border: 1px solid @whiteAlpha20; "
                       "border-radius: 10px; } QPushButton:disabled { color: @whiteAlpha35; }")));
    connect(upload_, &QPushButton::clicked, this, [this] { uploadTapped(); });
    column->addWidget(upload_);
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("voiceRoomBgm.info"));
    info_->setWordWrap(true);
    info_->setTextFormat(Qt::PlainText);
    info_->setStyleSheet(palette::sheet(QStringLiteral("color: @whiteAlpha59; font-size: 12px;")));
    column->addWidget(info_);

    volumeLabel_ = new QLabel(this);
    column->addWidget(volumeLabel_);
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setObjectName(QStringLiteral("voiceRoomBgm.volume"));
    volume_->setRange(0, 20);
    connect(volume_, &QSlider::valueChanged, this, [this](int step) {
        selectedVolume_ = step / 20.0;
        volumeLabel_->setText(text("bgmVolume").arg(qRound(selectedVolume_ * 100)));
    });
    connect(volume_, &QSlider::sliderReleased, this, [this] { volumeReleased(volume_->value() / 20.0); });
    column->addWidget(volume_);

    progressLabel_ = new QLabel(this);
    column->addWidget(progressLabel_);
    progress_ = new QSlider(Qt::Horizontal, this);
    progress_->setObjectName(QStringLiteral("voiceRoomBgm.progress"));
    connect(progress_, &QSlider::sliderReleased, this, [this] { seekReleased(progress_->value()); });
    column->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    const auto style = [](const char* colour) {
        return palette::sheet(
            QStringLiteral("QPushButton { color: @white; border-radius: 12px; padding: 0 12px; "
                           "border: 1px solid @%1; background: @whiteAlpha11; } "
                           "QPushButton:disabled { color: @whiteAlpha35; border-color: @whiteAlpha20; }")
                .arg(QLatin1String(colour)));
    };
    start_ = commandButton(QStringLiteral("voiceRoomBgm.start"), style("voiceRoomB.bgmGreen"), this);
    pause_ = commandButton(QStringLiteral("voiceRoomBgm.pause"), style("voiceRoomB.bgmAmber"), this);
    resume_ = commandButton(QStringLiteral("voiceRoomBgm.resume"), style("voiceRoomB.blue"), this);
    stop_ = commandButton(QStringLiteral("voiceRoomBgm.stop"), style("voiceRoomB.bgmRed"), this);
    pause_->setText(text("bgmPause"));
    resume_->setText(text("bgmResume"));
    stop_->setText(text("bgmStop"));
    connect(start_, &QPushButton::clicked, this, [this] { startTapped(); });
    connect(pause_, &QPushButton::clicked, this, [this] { command(0); });
    connect(resume_, &QPushButton::clicked, this, [this] { command(1); });
    connect(stop_, &QPushButton::clicked, this, [this] { command(2); });
    for (QPushButton* b : { start_, pause_, resume_, stop_ })
        buttons->addWidget(b);
    column->addLayout(buttons);

    refreshTimer_.setCallback([this] { refreshPanel(); });
    refreshTimer_.start(kRefreshMs);
    refresh();
    refreshPanel();
}

bool VoiceRoomBgmSheet::busy() const
{
    return uploading_ || starting_ || updatingVolume_ || seeking_;
}

void VoiceRoomBgmSheet::take(const std::optional<VoiceRoomBgmStatus>& state)
{
    if (state)
        panel_ = *state;
    refresh();
}

QCoro::Task<void> VoiceRoomBgmSheet::refreshPanel()
{
    if (!control_)
        co_return;
    QPointer<VoiceRoomBgmSheet> self(this);
    const std::optional<VoiceRoomBgmStatus> state = co_await control_->refresh();
    if (!self || !state)
        co_return;
    panel_ = *state;
    // A volume of 0 from the server never replaces the chosen one.
    if (!updatingVolume_ && !uploading_ && state->volume > 0)
        selectedVolume_ = state->volume;
    refresh();
}

QCoro::Task<void> VoiceRoomBgmSheet::startTapped()
{
    const QString url = url_->text().trimmed();
    if (!control_)
        co_return;
    if (url.isEmpty()) {
        control_->tell(text("bgmNeedUrl"));
        co_return;
    }
    QPointer<VoiceRoomBgmSheet> self(this);
    starting_ = true;
    refresh();
    const std::optional<VoiceRoomBgmStatus> state = co_await control_->start(
        url, selectedTitle_.isEmpty() ? std::nullopt : std::optional<QString>(selectedTitle_), selectedVolume_);
    if (!self)
        co_return;
    starting_ = false;
    take(state);
}

QCoro::Task<void> VoiceRoomBgmSheet::command(int which)
{
    if (!control_)
        co_return;
    QPointer<VoiceRoomBgmSheet> self(this);
    std::optional<VoiceRoomBgmStatus> state;
    if (which == 0)
        state = co_await control_->pause();
    else if (which == 1)
        state = co_await control_->resume();
    else
        state = co_await control_->stop();
    if (self)
        take(state);
}

QCoro::Task<void> VoiceRoomBgmSheet::uploadTapped()
{
    if (!control_ || !pickFile)
        co_return;
    QPointer<VoiceRoomBgmSheet> self(this);
    const QString path = pickFile();
    if (path.isEmpty())
        co_return;
    uploading_ = true;
    refresh();
    const std::optional<MeetingUploadedMedia> media = co_await control_->uploadLocal(path);
    if (!self)
        co_return;
    uploading_ = false;
    if (media) {
        url_->setText(media->url);
        selectedTitle_ = media->displayName();
    }
    refresh();
}

QCoro::Task<void> VoiceRoomBgmSheet::volumeReleased(double volume)
{
    selectedVolume_ = volume;
    if (!control_ || !panel_.active || busy()) {
        refresh();
        co_return;
    }
    QPointer<VoiceRoomBgmSheet> self(this);
    updatingVolume_ = true;
    const std::optional<VoiceRoomBgmStatus> state = co_await control_->setVolume(volume);
    if (!self)
        co_return;
    updatingVolume_ = false;
    if (state) {
        panel_ = *state;
        if (state->volume > 0)
            selectedVolume_ = state->volume;
    }
    refresh();
}

QCoro::Task<void> VoiceRoomBgmSheet::seekReleased(double seconds)
{
    if (!control_)
        co_return;
    QPointer<VoiceRoomBgmSheet> self(this);
    seeking_ = true;
    refresh();
    const std::optional<VoiceRoomBgmStatus> state = co_await control_->seek(seconds);
    if (!self)
        co_return;
    seeking_ = false;
    take(state);
}

void VoiceRoomBgmSheet::refresh()
{
    const bool live = control_ && control_->isLive();
    status_->setText(bgmStatusChip(panel_, live));
    upload_->setText(uploading_ ? text("bgmUploading") : text("bgmUpload"));
    upload_->setEnabled(!busy() && live);
    if (bgmHasSource(panel_))
        info_->setText(text("bgmCurrent").arg(bgmDisplayTitle(panel_))
            + (selectedTitle_.isEmpty() ? QString() : text("bgmPending").arg(selectedTitle_)));
    else
        info_->setText(selectedTitle_.isEmpty() ? text("bgmHelp") : text("bgmChosen").arg(selectedTitle_));
    volumeLabel_->setText(text("bgmVolume").arg(qRound(selectedVolume_ * 100)));
    {
        const QSignalBlocker quiet(volume_);
        volume_->setValue(qRound(selectedVolume_ * 20));
    }
    volume_->setEnabled(!busy());
    const bool showProgress = panel_.active && panel_.duration && *panel_.duration > 0;
    progressLabel_->setVisible(showProgress);
    progress_->setVisible(showProgress);
    if (showProgress) {
        const double at = bgmClampedCurrentTime(panel_);
        progressLabel_->setText(text("bgmProgress").arg(formatBgmTime(at), formatBgmTime(*panel_.duration)));
        const QSignalBlocker quiet(progress_);
        progress_->setRange(0, int(std::ceil(*panel_.duration)));
        if (!progress_->isSliderDown())
            progress_->setValue(int(at));
        progress_->setEnabled(!busy());
    }
    const BgmButtons buttons = bgmButtons(panel_, live, busy());
    start_->setText(buttons.restartLabel ? text("bgmRestart") : text("bgmStart"));
    start_->setEnabled(buttons.start && !starting_);
    pause_->setEnabled(buttons.pause);
    resume_->setEnabled(buttons.resume);
    stop_->setEnabled(buttons.stop);
}

VoiceRoomBgmStatusIcon::VoiceRoomBgmStatusIcon(VoiceRoomPageState* page, QWidget* parent)
    : QWidget(parent)
    , page_(page)
{
    setObjectName(QStringLiteral("voiceRoomBgm.icon"));
    setFixedSize(28, 28);
    if (page)
        connect(page, &VoiceRoomPageState::changed, this, qOverload<>(&QWidget::update));
}

QColor VoiceRoomBgmStatusIcon::colour() const
{
    const QString status = page_ && page_->_snapshot ? page_->_snapshot->bgm.status : QString();
    if (status == QLatin1String("playing"))
        return palette::voiceRoomB::bgmViolet;
    if (status == QLatin1String("paused"))
        return palette::voiceRoomB::bgmAmber;
    if (status == QLatin1String("error"))
        return palette::voiceRoomB::bgmRed;
    return palette::voiceRoomB::bgmGrey;
}

bool VoiceRoomBgmStatusIcon::musicOff() const
{
    const QString status = page_ && page_->_snapshot ? page_->_snapshot->bgm.status : QString();
    return status == QLatin1String("paused") || status == QLatin1String("error");
}

void VoiceRoomBgmStatusIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = colour();
    tint.setAlphaF(0.18f);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
    QFont f = p.font();
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(colour());
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("♪"));
    if (musicOff()) {
        p.setPen(QPen(colour(), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(20, 20));
    }
}

void openVoiceRoomBgm(VoiceRoomPageState* page, QWidget* context)
{
    if (!page || page->meetingId().isEmpty())
        return;
    // One runner per room, so that one command runs at a time whichever sheet sent it.
    auto* control = page->findChild<VoiceRoomBgmControl*>(QString(), Qt::FindDirectChildrenOnly);
    if (!control)
        control = new VoiceRoomBgmControl(page, page);
    showVoiceRoomSheet(context, new VoiceRoomBgmSheet(control));
}

} // namespace voiceroom
