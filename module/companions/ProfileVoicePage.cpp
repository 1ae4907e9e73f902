#include "ProfileVoicePage.h"

#include "api/HostCall.h"
#include "kit/KitWidgets.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "kit/Toast.h"
#include "media/AudioPlayback.h"
#include "media/CaptureDevice.h"
#include "media/MediaPlayer.h"
#include "media/SoundOutput.h"
#include "os/Clock.h"
#include "os/Log.h"
#include "os/Network.h"
#include "os/Paths.h"
#include "os/Wakeup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace companions {
namespace {

constexpr int kCardHeight = 88;
constexpr int kCardGap = 12;
constexpr int kSide = 16;
constexpr int kMeterBars = 20;
constexpr int kWaveBars = 24;
constexpr int kTickMs = 100;

qint64 now()
{
    return Clock::current().nowMs();
}

struct CardParts {
    QRect card, play, remove, wave;
};

CardParts partsOf(const QRect& row)
{
    CardParts p;
    p.card = row.adjusted(kSide, kCardGap / 2, -kSide, -kCardGap / 2);
    p.play = QRect(p.card.left() + 14, p.card.center().y() - 20, 40, 40);
    p.remove = QRect(p.card.right() - 44, p.card.center().y() - 16, 32, 32);
    p.wave = QRect(p.play.right() + 14, p.card.center().y() + 2, p.remove.left() - p.play.right() - 28, 32);
    return p;
}

// A card per voice: the play button, the title with its number, the play
// position while it plays, the waveform and the bin.
class VoiceCardDelegate : public QStyledItemDelegate {
public:
    VoiceCardDelegate(std::function<QString()> playingKey, std::function<QString()> position, QObject* parent)
        : QStyledItemDelegate(parent)
        , playingKey_(std::move(playingKey))
        , position_(std::move(position))
    {
    }
    QString cardTitle;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const CardParts p = partsOf(option.rect);
        const bool playing = index.data(ProfileMediaModel::KeyRole).toString() == playingKey_();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(p.card, kit::Radius::card, kit::Radius::card);
        painter->fillPath(card, palette::white);
        painter->setPen(Qt::NoPen);
        painter->setBrush(playing ? palette::danger : palette::blue58);
        painter->drawEllipse(p.play);
        painter->setBrush(palette::white);
        if (playing) {
            painter->drawRect(p.play.adjusted(13, 13, -13, -13));
        } else {
            const QPointF c = p.play.center();
            painter->drawPolygon(QPolygonF { c + QPointF(-5, -8), c + QPointF(-5, 8), c + QPointF(9, 0) });
        }
        QFont font = painter->font();
        font.setPixelSize(kit::FontSize::callout);
        font.setWeight(QFont::DemiBold);
        painter->setFont(font);
        painter->setPen(palette::text);
        const QRect titleRect(p.wave.left(), p.card.top() + 12, p.wave.width(), 24);
        const QString title = fill(cardTitle, QString::number(index.row() + 1));
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
        if (playing) {
            font.setPixelSize(kit::FontSize::caption);
            painter->setFont(font);
            const QString time = position_();
            const int w = painter->fontMetrics().horizontalAdvance(time) + 12;
            const QRect badge(
                titleRect.left() + painter->fontMetrics().horizontalAdvance(title) + 40, titleRect.top() + 3, w, 18);
            painter->setPen(Qt::NoPen);
            painter->setBrush(palette::red94);
            painter->drawRoundedRect(badge, 9, 9);
            painter->setPen(palette::danger);
            painter->drawText(badge, Qt::AlignCenter, time);
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(playing ? palette::blue58 : palette::grey80);
        const double step = double(p.wave.width()) / kWaveBars;
        for (int i = 0; i < kWaveBars; ++i) {
            const double h = VoiceIntroValues::waveBar(i, now(), playing);
            painter->drawRoundedRect(
                QRectF(p.wave.left() + i * step, p.wave.center().y() - h / 2, step * 0.5, h), 1, 1);
        }
        painter->setPen(palette::grey53);
        font.setPixelSize(kit::FontSize::title3);
        painter->setFont(font);
        painter->drawText(p.remove, Qt::AlignCenter, QStringLiteral("🗑"));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), kCardHeight + kCardGap);
    }

private:
    std::function<QString()> playingKey_;
    std::function<QString()> position_;
};

// The recording level as 20 red bars.
class LevelMeter : public QWidget {
public:
    explicit LevelMeter(std::function<double()> level, QWidget* parent)
        : QWidget(parent)
        , level_(std::move(level))
    {
        setFixedSize(kMeterBars * 5, 28);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette::danger);
        for (int i = 0; i < kMeterBars; ++i) {
            const double h = VoiceIntroValues::meterBar(i, now(), level_());
            painter.drawRoundedRect(QRectF(i * 5, (height() - h) / 2, 3, h), 1, 1);
        }
    }

private:
    std::function<double()> level_;
};

QVariantMap uploadArguments(const QString& path, qint64 durationMs)
{
    return { { QStringLiteral("path"), path }, { QStringLiteral("durationMs"), durationMs } };
}

} // namespace

QString VoiceIntroValues::clock(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

double VoiceIntroValues::levelOf(double dbfs)
{
    return std::clamp((dbfs + 60) / 60, 0.0, 1.0);
}

double VoiceIntroValues::meterBar(int i, qint64 nowMs, double level)
{
    const double wave = std::abs(std::sin(i * 0.5 + nowMs * 0.008)) * 0.5 + 0.35;
    return 28 * std::clamp(wave * std::clamp(level * 2, 0.1, 1.0), 0.1, 1.0);
}

double VoiceIntroValues::waveBar(int i, qint64 nowMs, bool playing)
{
    return playing ? 32 * (std::abs(std::sin(i * 0.5 + nowMs * 0.006)) * 0.5 + 0.35) : 32 * 0.18;
}

ProfileVoicePage::ProfileVoicePage(QWidget* parent)
    : ProfileLibraryPage(QStringLiteral("profileVoice"), parent)
    , model_(new ProfileMediaModel(this))
{
    setObjectName(QStringLiteral("ProfileVoicePage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, palette::grey96);
    setPalette(pal);
    done_ = new QPushButton(this);
    done_->setObjectName(QStringLiteral("profileVoice.done"));
    done_->setFlat(true);
    done_->setStyleSheet(
        kit::textStyle(palette::accent, kit::FontSize::headline, 600) + QStringLiteral(" border: none;"));
    connect(done_, &QPushButton::clicked, this, [this] { popSelf(); });
    QVBoxLayout* column = startColumn({ done_ });

    banner_ = new QWidget(this);
    banner_->setObjectName(QStringLiteral("profileVoice.banner"));
    auto* bannerRow = new QHBoxLayout(banner_);
    bannerRow->setContentsMargins(kSide + 12, 10, kSide + 12, 10);
    bannerText_ = kit::plainLabel(kit::textStyle(palette::danger, kit::FontSize::callout, 600), banner_, {},
        QStringLiteral("profileVoice.bannerText"));
    meter_ = new LevelMeter([this] { return level_; }, banner_);
    bannerLevel_ = kit::plainLabel(kit::textStyle(palette::danger, kit::FontSize::caption, 600), banner_, {},
        QStringLiteral("profileVoice.level"));
    bannerRow->addWidget(bannerText_, 1);
    bannerRow->addWidget(meter_);
    bannerRow->addWidget(bannerLevel_);
    column->addWidget(banner_);

    auto* body = new QWidget(this);
    stack_ = new QStackedLayout(body);
    auto* spinner = new QWidget(body);
    spinner->setObjectName(QStringLiteral("profileVoice.loading"));
    stack_->addWidget(spinner);
    kit::Progress::show(spinner);
    auto* empty = new QWidget(body);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(24, 80, 24, 24);
    emptyColumn->setSpacing(10);
    QLabel* circle = kit::plainLabel(
        QStringLiteral("background: %1; border-radius: 48px; font-size: 40px;").arg(kit::css(palette::white)), empty,
        Qt::AlignCenter, QStringLiteral("profileVoice.emptyIcon"));
    circle->setText(QStringLiteral("🎙"));
    circle->setFixedSize(96, 96);
    emptyColumn->addWidget(circle, 0, Qt::AlignHCenter);
    emptyTitle_ = kit::plainLabel(kit::textStyle(palette::text, kit::FontSize::headline, 600), empty, Qt::AlignCenter,
        QStringLiteral("profileVoice.emptyTitle"));
    emptyLine_ = kit::plainLabel(kit::textStyle(palette::grey60, kit::FontSize::subhead), empty, Qt::AlignCenter,
        QStringLiteral("profileVoice.emptyLine"));
    emptyLine_->setWordWrap(true);
    emptyColumn->addWidget(emptyTitle_);
    emptyColumn->addWidget(emptyLine_);
    emptyColumn->addStretch();
    stack_->addWidget(empty);
    list_ = new ProfileMediaView(body);
    list_->setObjectName(QStringLiteral("profileVoice.list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setUniformItemSizes(true);
    list_->setStyleSheet(QStringLiteral("background: transparent;"));
    // Room below the last card, so that the record button leaves it visible.
    list_->setMargins(0, kCardGap / 2, 0, 96);
    list_->setModel(model_);
    auto* delegate = new VoiceCardDelegate([this] { return playingKey_; },
        [this] {
            return VoiceIntroValues::clock(playPositionMs_) + QStringLiteral(" / ")
                + VoiceIntroValues::clock(playDurationMs_);
        },
        list_);
    list_->setItemDelegate(delegate);
    list_->onTap = [this](const QModelIndex& index, const QPoint& at) { tapped(index, at); };
    stack_->addWidget(list_);
    column->addWidget(body, 1);

    record_ = new QPushButton(this);
    record_->setObjectName(QStringLiteral("profileVoice.record"));
    record_->setFixedHeight(52);
    connect(record_, &QPushButton::clicked, this, [this] { toggleRecord(); });

    tick_ = new QTimer(this);
    tick_->setInterval(kTickMs);
    connect(tick_, &QTimer::timeout, this, [this] {
        if (recording_ && recorder_) {
            recordElapsedMs_ = now() - recordStartMs_;
            level_ = VoiceIntroValues::levelOf(recorder_->averagePower());
        }
        if (!playingKey_.isEmpty()) {
            const qint64 elapsed = now() - playStartMs_;
            if (playDurationMs_ > 0) {
                playPositionMs_ = std::clamp<qint64>(elapsed, 0, playDurationMs_);
                if (playPositionMs_ >= playDurationMs_) {
                    playingKey_.clear();
                    playPositionMs_ = 0;
                }
            }
        }
        refresh();
    });
    retranslate();
    load();
}

ProfileVoicePage::~ProfileVoicePage()
{
    if (recorder_)
        recorder_->cancel();
    if (player_)
        player_->stop();
    // The downloaded voices go with the page.
    if (!playbackFile_.isEmpty())
        QFile::remove(playbackFile_);
}

void ProfileVoicePage::retranslate()
{
    title_->setText(pt(QStringLiteral("profileVoice.title")));
    done_->setText(pt(QStringLiteral("profileLib.done")));
    emptyTitle_->setText(pt(QStringLiteral("profileVoice.emptyTitle")));
    emptyLine_->setText(pt(QStringLiteral("profileVoice.emptyLine")));
    static_cast<VoiceCardDelegate*>(list_->itemDelegate())->cardTitle = pt(QStringLiteral("profileVoice.cardTitle"));
    refresh();
}

void ProfileVoicePage::resizeEvent(QResizeEvent* event)
{
    ProfileLibraryPage::resizeEvent(event);
    record_->adjustSize();
    record_->resize(std::max(record_->width(), 180), 52);
    record_->move((width() - record_->width()) / 2, height() - record_->height() - 28);
    record_->raise();
}

void ProfileVoicePage::refresh()
{
    stack_->setCurrentIndex(loading_ ? 0 : model_->rowCount() == 0 ? 1 : 2);
    // A list that could not be read is no empty list.
    showLoadFailed(stack_->parentWidget(), !loading_ && failed_ && model_->rowCount() == 0, [this] {
        loading_ = true;
        refresh();
        load();
    });
    banner_->setVisible(recording_ || uploading_);
    meter_->setVisible(recording_ && !uploading_);
    bannerLevel_->setVisible(recording_ && !uploading_);
    if (uploading_) {
        banner_->setStyleSheet(
            QStringLiteral("#profileVoice\\.banner { background: %1; }").arg(kit::css(palette::white)));
        bannerText_->setStyleSheet(kit::textStyle(palette::text, kit::FontSize::callout));
        bannerText_->setText(QStringLiteral("⏳ ") + pt(QStringLiteral("profileVoice.uploading")));
    } else if (recording_) {
        banner_->setStyleSheet(
            QStringLiteral("#profileVoice\\.banner { background: %1; }").arg(kit::css(palette::warmGrey97)));
        bannerText_->setStyleSheet(kit::textStyle(palette::danger, kit::FontSize::callout, 600));
        bannerText_->setText(QStringLiteral("🎙 ") + pt(QStringLiteral("profileVoice.recording")) + QLatin1Char(' ')
            + VoiceIntroValues::clock(recordElapsedMs_));
        bannerLevel_->setText(QString::number(std::lround(level_ * 100)) + QLatin1Char('%'));
        meter_->update();
    }
    record_->setText((recording_ ? QStringLiteral("■  ") : QStringLiteral("🎙  "))
        + pt(recording_ ? QStringLiteral("profileVoice.stop") : QStringLiteral("profileVoice.record")));
    record_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 26px; "
                                          "padding: 0 24px; font-size: 16px; font-weight: 600; }")
            .arg(kit::css(recording_ ? palette::danger : palette::blue58), kit::css(palette::white)));
    const bool ticking = recording_ || !playingKey_.isEmpty();
    if (ticking && !tick_->isActive())
        tick_->start();
    else if (!ticking)
        tick_->stop();
    list_->viewport()->update();
}

QRect ProfileVoicePage::deleteRect(int row) const
{
    return partsOf(list_->visualRect(model_->index(row))).remove;
}

QCoro::Task<void> ProfileVoicePage::load()
{
    QPointer<ProfileVoicePage> self(this);
    const veneer::MethodResponse r = co_await ask(QStringLiteral("listVoiceIntros"));
    if (!self)
        co_return;
    failed_ = !r.isSuccess();
    if (r.isSuccess()) {
        model_->setItems(ProfileMediaModel::fromReply(r.value));
        Log::info(QStringLiteral("【语音列表】加载完成: %1条").arg(model_->rowCount()));
    } else {
        log(QStringLiteral("【语音列表】加载失败: ") + errorText(r));
    }
    loading_ = false;
    refresh();
}

void ProfileVoicePage::tapped(const QModelIndex& index, const QPoint& at)
{
    const QVariantMap item = model_->at(index.row());
    if (deleteRect(index.row()).adjusted(-4, -4, 4, 4).contains(at)) {
        remove(item);
        return;
    }
    playOrStop(ProfileValues::mediaKey(item, index.row()), text(item, QStringLiteral("url")));
}

QCoro::Task<void> ProfileVoicePage::toggleRecord()
{
    QPointer<ProfileVoicePage> self(this);
    if (!recording_) {
        if (!media::microphoneAccess()) {
            showMessage(pt(QStringLiteral("profileVoice.noMicrophone")), true);
            co_return;
        }
        recorder_ = media::AudioRecorder::create();
        if (!recorder_ || !recorder_->start()) {
            recorder_.reset();
            showMessage(pt(QStringLiteral("profileVoice.noMicrophoneDevice")), true);
            co_return;
        }
        recordStartMs_ = now();
        recordElapsedMs_ = 0;
        level_ = 0;
        recording_ = true;
        refresh();
        co_return;
    }
    const QString path = QDir(Paths::temporary())
                             .filePath(QStringLiteral("voice_intro_%1.caf").arg(QDateTime::currentMSecsSinceEpoch()));
    const bool written = recorder_ && recorder_->stopInto(path);
    recorder_.reset();
    recording_ = false;
    level_ = 0;
    if (!written) {
        refresh();
        co_return;
    }
    const qint64 duration = now() - recordStartMs_;
    uploading_ = true;
    refresh();
    const veneer::MethodResponse r
        = co_await ask(QStringLiteral("uploadVoiceIntroFromPath"), uploadArguments(path, duration));
    // The host keeps its own copy of the recording.
    QFile::remove(path);
    if (!self)
        co_return;
    if (!r.isSuccess()) {
        log(QStringLiteral("【上传异常】") + errorText(r));
        showMessage(fill(pt(QStringLiteral("profileVoice.uploadError")), errorText(r)), true);
    } else if (flag(r.value.toMap(), QStringLiteral("success"))) {
        Log::info(QStringLiteral("【上传成功】语音介绍上传成功"));
    } else {
        log(QStringLiteral("【上传失败】result: ") + textOf(r.value));
        showMessage(pt(QStringLiteral("profileVoice.uploadFailed")), true);
    }
    uploading_ = false;
    refresh();
    co_await load();
}

media::MediaPlayer* ProfileVoicePage::player()
{
    if (!player_) {
        using Player = media::MediaPlayer;
        player_ = new Player(this);
        connect(player_, &Player::durationChanged, this, [this](qint64 ms) { playDurationMs_ = ms; });
        connect(player_, &Player::positionChanged, this, [this](qint64 ms) { playPositionMs_ = ms; });
        connect(player_, &Player::mediaStatusChanged, this, [this](Player::Status status) {
            if (status == Player::Status::End) {
                Log::info(QStringLiteral("【播放完成】"));
                playingKey_.clear();
                playPositionMs_ = 0;
                refresh();
            }
        });
    }
    return player_;
}

void ProfileVoicePage::stopPlayback()
{
    if (player_)
        player_->stop();
    playingKey_.clear();
    playPositionMs_ = 0;
    refresh();
}

QCoro::Task<QString> ProfileVoicePage::download(QString url)
{
    QPointer<ProfileVoicePage> self(this);
    if (!network_)
        network_ = new net::AccessManager(this);
    net::Request request { QUrl(url) };
    request.setTransferTimeout(30000);
    net::Reply* reply = network_->get(request);
    // A reply destroyed unfinished went with the page.
    const bool finished = reply->isFinished() || co_await untilSignal(reply, &net::Reply::finished);
    if (!self || !finished)
        co_return QString();
    reply->deleteLater();
    const int status = reply->httpStatus();
    if (reply->error() != net::Reply::NoError || status != 200) {
        log(QStringLiteral("【语音播放】下载失败: ")
            + (reply->error() != net::Reply::NoError ? reply->errorString() : QString::number(status)));
        co_return QString();
    }
    // One file serves every playback of this page; it goes with the page.
    if (playbackFile_.isEmpty())
        playbackFile_ = QDir(Paths::temporary())
                            .filePath(QStringLiteral("voice_%1.amr").arg(QDateTime::currentMSecsSinceEpoch()));
    QSaveFile file(playbackFile_);
    if (!file.open(QIODevice::WriteOnly) || file.write(reply->readAll()) < 0 || !file.commit())
        co_return QString();
    Log::info(QStringLiteral("【语音播放】下载完成: ") + playbackFile_);
    co_return QString(playbackFile_); // a copy: a plain lvalue would be moved out of the member
}

QCoro::Task<void> ProfileVoicePage::playOrStop(QString key, QString url)
{
    QPointer<ProfileVoicePage> self(this);
    Log::info(QStringLiteral("【语音播放】点击播放: key=") + key + QStringLiteral(", url=") + url);
    if (key == playingKey_) {
        stopPlayback();
        co_return;
    }
    if (url.isEmpty()) {
        Log::info(QStringLiteral("【语音播放】URL为空"));
        co_return;
    }
    if (!media::soundOutput()) {
        showMessage(pt(QStringLiteral("profileVoice.cannotPlaySound")), true);
        co_return;
    }
    if (player_)
        player_->stop();
    playPositionMs_ = 0;
    playDurationMs_ = 0;
    // The card shows its state from the tap on; the sound follows the download.
    playingKey_ = key;
    playStartMs_ = now();
    refresh();
    const QString local = co_await download(url);
    if (!self || playingKey_ != key)
        co_return;
    player()->setSource(local.isEmpty() ? QUrl(url) : QUrl::fromLocalFile(local));
    player()->play();
    playStartMs_ = now();
    Log::info(QStringLiteral("【语音播放】已调用play方法"));
}

QCoro::Task<void> ProfileVoicePage::remove(QVariantMap item)
{
    QPointer<ProfileVoicePage> self(this);
    const QString resourceId = text(item, QStringLiteral("resourceId"));
    const QString fileName = text(item, QStringLiteral("fileName"));
    if (resourceId.isEmpty() || fileName.isEmpty())
        co_return;
    const QVariantMap arguments { { QStringLiteral("resourceId"), resourceId },
        { QStringLiteral("fileName"), fileName }, { QStringLiteral("resType"), QStringLiteral("1") } };
    const veneer::MethodResponse r = co_await ask(QStringLiteral("deleteProfileMedia"), arguments);
    if (!self || !r.isSuccess())
        co_return;
    co_await load();
}

} // namespace companions
