#include "VoiceRoomBgmSheet.h"

#include "VoiceRoomPageState.h"
#include "VoiceRoomSheet.h"
#include "kit/Palette.h"
#include "kit/Spinner.h"
#include "shell/AppStrings.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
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

    // The history box: its header, then the empty text or the rows.
    history_ = VoiceRoomBgmHistoryService::instance();
    historyBox_ = new QWidget(this);
    historyBox_->setObjectName(QStringLiteral("voiceRoomBgm.history"));
    historyBox_->setAttribute(Qt::WA_StyledBackground);
    historyBox_->setStyleSheet(
        palette::sheet(QStringLiteral("#voiceRoomBgm\\.history { background: @whiteAlpha11; border-radius: 12px; }")));
    auto* historyColumn = new QVBoxLayout(historyBox_);
    historyColumn->setContentsMargins(12, 10, 12, 10);
    historyColumn->setSpacing(6);
    auto* historyHeader = new QHBoxLayout;
    auto* historyTitle = new QLabel(QStringLiteral("⟲ ") + text("bgmHistoryTitle"), historyBox_);
    historyTitle->setStyleSheet(palette::sheet(QStringLiteral("color: @white; font-size: 14px; font-weight: bold;")));
    historyHeader->addWidget(historyTitle);
    historyHeader->addStretch(1);
    historySpinner_ = new kit::Spinner(14, palette::white, historyBox_);
    historyHeader->addWidget(historySpinner_);
    historyColumn->addLayout(historyHeader);
    historyEmpty_ = new QLabel(text("bgmHistoryEmpty"), historyBox_);
    historyEmpty_->setObjectName(QStringLiteral("voiceRoomBgm.historyEmpty"));
    historyEmpty_->setWordWrap(true);
    historyEmpty_->setStyleSheet(palette::sheet(QStringLiteral("color: @whiteAlpha59; font-size: 12px;")));
    historyColumn->addWidget(historyEmpty_);
    historyScroll_ = new QScrollArea(historyBox_);
    historyScroll_->setWidgetResizable(true);
    historyScroll_->setFrameShape(QFrame::NoFrame);
    historyScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    historyScroll_->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    historyColumn->addWidget(historyScroll_);
    column->addWidget(historyBox_);

    refreshTimer_.setCallback([this] { refreshPanel(); });
    refreshTimer_.start(kRefreshMs);
    refresh();
    refreshPanel();
    loadHistory();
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
    if (state)
        co_await rememberPlayedUrl(url);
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
    if (media) {
        auto history = history_;
        co_await history->recordUploadedMedia(*media);
        if (self)
            co_await self->loadHistory();
    }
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

QCoro::Task<void> VoiceRoomBgmSheet::loadHistory()
{
    QPointer<VoiceRoomBgmSheet> self(this);
    auto history = history_;
    historyLoading_ = true;
    refreshHistory();
    QList<VoiceRoomBgmHistoryItem> items = co_await history->loadHistory();
    if (!self)
        co_return;
    historyItems_ = std::move(items);
    historyLoading_ = false;
    refreshHistory();
}

QCoro::Task<void> VoiceRoomBgmSheet::rememberPlayedUrl(QString url)
{
    QPointer<VoiceRoomBgmSheet> self(this);
    auto history = history_;
    const QString trimmed = url.trimmed();
    std::optional<QString> original;
    for (const VoiceRoomBgmHistoryItem& item : historyItems_)
        if (item.url == trimmed) {
            original = item.originalFilename;
            break;
        }
    co_await history->recordUrl(trimmed, selectedTitle_.trimmed(), original);
    if (self)
        co_await self->loadHistory();
}

void VoiceRoomBgmSheet::applyHistoryItem(const VoiceRoomBgmHistoryItem& item)
{
    url_->setText(item.url);
    selectedTitle_ = item.effectiveDisplayName();
    refresh();
    refreshHistory();
}

void VoiceRoomBgmSheet::renameHistoryItem(const VoiceRoomBgmHistoryItem& item)
{
    renameText_ = item.effectiveDisplayName();
    renamingUrl_ = item.url;
    refreshHistory();
}

void VoiceRoomBgmSheet::cancelRenameHistoryItem()
{
    renameText_.clear();
    renamingUrl_.reset();
    refreshHistory();
}

QCoro::Task<void> VoiceRoomBgmSheet::commitRenameHistoryItem(VoiceRoomBgmHistoryItem item)
{
    const QString name = renameText_.trimmed();
    if (name.isEmpty())
        co_return;
    QPointer<VoiceRoomBgmSheet> self(this);
    auto history = history_;
    renameSaving_ = true;
    refreshHistory();
    co_await history->renameItem(item.url, name);
    if (!self)
        co_return;
    if (url_->text().trimmed() == item.url)
        selectedTitle_ = name;
    renameText_.clear();
    renamingUrl_.reset();
    renameSaving_ = false;
    refresh();
    co_await loadHistory();
}

QCoro::Task<void> VoiceRoomBgmSheet::deleteHistoryItem(VoiceRoomBgmHistoryItem item)
{
    QPointer<VoiceRoomBgmSheet> self(this);
    auto history = history_;
    co_await history->deleteItem(item.url);
    if (!self)
        co_return;
    co_await loadHistory();
    if (!self)
        co_return;
    if (url_->text().trimmed() == item.url) {
        selectedTitle_.clear();
        refresh();
    }
}

QWidget* VoiceRoomBgmSheet::historyRow(int index, const VoiceRoomBgmHistoryItem& item)
{
    const QString n = QString::number(index);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(6);
    const QString small = palette::sheet(QStringLiteral("QPushButton { color: @white; background: @whiteAlpha11; "
                                                        "border: none; border-radius: 8px; padding: 4px 10px; } "
                                                        "QPushButton:disabled { color: @whiteAlpha35; }"));
    if (renamingUrl_ && *renamingUrl_ == item.url) {
        auto* field = new QLineEdit(renameText_, row);
        field->setObjectName(QStringLiteral("voiceRoomBgm.renameField"));
        field->setPlaceholderText(text("bgmRenameHint"));
        field->setStyleSheet(palette::sheet(QStringLiteral("QLineEdit { background: @whiteAlpha11; color: @white; "
                                                           "border: none; border-radius: 8px; padding: 6px; }")));
        field->selectAll();
        connect(field, &QLineEdit::textChanged, this, [this](const QString& t) { renameText_ = t; });
        line->addWidget(field, 1);
        auto* cancel = new QPushButton(text("bgmRenameCancel"), row);
        cancel->setObjectName(QStringLiteral("voiceRoomBgm.renameCancel"));
        auto* save = new QPushButton(renameSaving_ ? QString() : text("bgmRenameSave"), row);
        save->setObjectName(QStringLiteral("voiceRoomBgm.renameSave"));
        for (QPushButton* b : { cancel, save }) {
            b->setStyleSheet(small);
            b->setEnabled(!renameSaving_);
            line->addWidget(b);
        }
        if (renameSaving_) {
            auto* spin = new kit::Spinner(12, palette::white, save);
            spin->move(8, 6);
        }
        connect(cancel, &QPushButton::clicked, this, [this] { cancelRenameHistoryItem(); });
        connect(save, &QPushButton::clicked, this, [this, item] { commitRenameHistoryItem(item); });
        QMetaObject::invokeMethod(field, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        return row;
    }
    const bool chosen = url_->text().trimmed() == item.url;
    auto* pick = new QPushButton(row);
    pick->setObjectName(QStringLiteral("voiceRoomBgm.history") + n);
    pick->setMinimumHeight(40);
    pick->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; text-align: left; }"));
    auto* texts = new QVBoxLayout(pick);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* name = new QLabel(pick);
    name->setTextFormat(Qt::PlainText);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QString shownName = (chosen ? QStringLiteral("✓ ") : QString()) + item.effectiveDisplayName();
    name->setText(name->fontMetrics().elidedText(shownName, Qt::ElideRight, 220));
    name->setStyleSheet(
        palette::sheet(chosen ? QStringLiteral("color: @voiceRoomB.bgmGreen; font-size: 13px; font-weight: bold;")
                              : QStringLiteral("color: @white; font-size: 13px;")));
    auto* below = new QLabel(pick);
    below->setTextFormat(Qt::PlainText);
    below->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QString second = item.hasRenamedDisplayName() ? text("bgmHistoryOriginal") + item.originalFilename : item.url;
    below->setText(below->fontMetrics().elidedText(second, Qt::ElideRight, 220));
    below->setStyleSheet(palette::sheet(QStringLiteral("color: @whiteAlpha59; font-size: 11px;")));
    texts->addWidget(name);
    texts->addWidget(below);
    connect(pick, &QPushButton::clicked, this, [this, item] { applyHistoryItem(item); });
    line->addWidget(pick, 1);
    auto* rename = new QPushButton(QStringLiteral("✎"), row);
    rename->setObjectName(QStringLiteral("voiceRoomBgm.historyRename") + n);
    rename->setToolTip(text("bgmHistoryRename"));
    auto* remove = new QPushButton(QStringLiteral("✕"), row);
    remove->setObjectName(QStringLiteral("voiceRoomBgm.historyDelete") + n);
    remove->setToolTip(text("bgmHistoryDelete"));
    for (QPushButton* b : { rename, remove }) {
        b->setFixedSize(30, 30);
        b->setStyleSheet(small);
        line->addWidget(b);
    }
    connect(rename, &QPushButton::clicked, this, [this, item] { renameHistoryItem(item); });
    connect(remove, &QPushButton::clicked, this, [this, item] { deleteHistoryItem(item); });
    return row;
}

void VoiceRoomBgmSheet::refreshHistory()
{
    const bool onlySpinner = historyLoading_ && historyItems_.isEmpty();
    historySpinner_->setVisible(historyLoading_);
    historyEmpty_->setVisible(!onlySpinner && historyItems_.isEmpty());
    historyScroll_->setVisible(!historyItems_.isEmpty());
    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("voiceRoomBgm.historyRows"));
    auto* list = new QVBoxLayout(rows);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    for (int i = 0; i < historyItems_.size(); ++i) {
        if (i > 0) {
            auto* divider = new QFrame(rows);
            divider->setFixedHeight(1);
            divider->setStyleSheet(palette::sheet(QStringLiteral("background: @whiteAlpha11;")));
            list->addWidget(divider);
        }
        list->addWidget(historyRow(i, historyItems_.at(i)));
    }
    list->addStretch(1);
    historyScroll_->setWidget(rows); // the previous rows go with it
    historyScroll_->setFixedHeight(std::min(176, rows->sizeHint().height()));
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
