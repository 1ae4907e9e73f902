#include "chat/shortvideo/VideoPlayWrapper.h"

#include "app/LanguageManager.h"
#include "chat/shortvideo/HWVideoProgress.h"
#include "im/client/IMClientUi.h"
#include "media/AudioSession.h"
#include "media/SoundOutput.h"
#include "meeting/live/PlayerItem.h"
#include "os/Log.h"
#include "ui/HostPalette.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

namespace {
const QString kTag = QStringLiteral("【短视频播放器】");
constexpr int kSliderSteps = 1000;
}

VideoPlayWrapper::VideoPlayWrapper(QLabel* viewVideo, QPushButton* btnPlay, HWVideoProgress* progressPlaying,
    QLabel* lbCurrentVideoTime, QLabel* lbTotalVideoTime, qint64 videoDuration, std::function<void(bool)> completion,
    QObject* parent)
    : QObject(parent)
    , viewVideo_(viewVideo)
    , btnPlay_(btnPlay)
    , progressPlaying_(progressPlaying)
    , lbCurrentVideoTime_(lbCurrentVideoTime)
    , lbTotalVideoTime_(lbTotalVideoTime)
    , time_(videoDuration)
    , mPlayCompletetion_(std::move(completion))
{
    QPointer<VideoPlayWrapper> weak(this);
    playerTimeObserver_.setCallback([weak] {
        if (weak)
            weak->observeTime();
    });
}

VideoPlayWrapper::~VideoPlayWrapper()
{
    removeObserversAndNotification();
}

QString VideoPlayWrapper::strWithTime(qint64 seconds)
{
    return QString::asprintf("%02d:%02d", int(seconds / 60), int(seconds % 60));
}

void VideoPlayWrapper::initGUI()
{
    progressPlaying_->set(hostpalette::whiteAlpha30, hostpalette::white, 2);
    viewVideo_->installEventFilter(this);
    connect(btnPlay_, &QPushButton::clicked, this, [this] { playBtnOnClick(); });
    setupProgressSlider();
}

bool VideoPlayWrapper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewVideo_ && event->type() == QEvent::MouseButtonRelease)
        playBtnOnClick();
    if (watched == progressPlaying_ && event->type() == QEvent::Move && progressSlider_)
        progressSlider_->setGeometry(progressPlaying_->geometry().adjusted(-10, -10, 10, 10));
    return false;
}

void VideoPlayWrapper::setupProgressSlider()
{
    QWidget* parent = progressPlaying_->parentWidget();
    if (!parent)
        return;
    progressSlider_ = new QSlider(Qt::Horizontal, parent);
    progressSlider_->setObjectName(QStringLiteral("shortVideoPlay.slider"));
    progressSlider_->setRange(0, kSliderSteps);
    progressSlider_->setValue(0);
    progressSlider_->setStyleSheet(hostpalette::sheet(QStringLiteral(
        "QSlider::groove:horizontal { background: transparent; height: 4px; }"
        "QSlider::handle:horizontal { background: @emerald39; width: 14px; margin: -5px 0; border-radius: 7px; }")));
    progressSlider_->setGeometry(progressPlaying_->geometry().adjusted(-10, -10, 10, 10));
    progressPlaying_->installEventFilter(this);
    connect(progressSlider_, &QSlider::sliderMoved, this, [this](int value) {
        if (lbCurrentVideoTime_)
            lbCurrentVideoTime_->setText(strWithTime(qint64(double(value) / kSliderSteps * time_)));
    });
    connect(progressSlider_, &QSlider::sliderReleased, this, [this] { progressSliderTouchUp(); });
}

void VideoPlayWrapper::progressSliderTouchUp()
{
    const double value = double(progressSlider_->value()) / kSliderSteps;
    seekTo(qint64(value * time_));
    progressPlaying_->setProgress(value, 0.1);
}

void VideoPlayWrapper::initPlay(const QString& filePath)
{
    videoFilePath_ = filePath;
    Log::info(kTag + QStringLiteral("正在准备播放，视频时长：%1，文件路径：%2").arg(time_).arg(filePath));
    QString error;
    auto& session = media::AudioSession::sharedInstance();
    if (!session.setCategory(media::AudioSession::Category::Playback, 0, &error) || !session.setActive(true, &error))
        Log::warn(kTag + QStringLiteral("音频会话配置失败: %1").arg(error));
    if (hasInitPlay_)
        removeObserversAndNotification();
    player_ = std::make_unique<PlayerItem>(QUrl::fromLocalFile(filePath));
    player_->setVolume(1.0f);
    hasInitPlay_ = true;
    ended_ = false;
    addObserversAndNotification();
}

void VideoPlayWrapper::addObserversAndNotification()
{
    if (!player_)
        return;
    playerTimeObserver_.start(kObserveMs);
    observations_ << connect(player_.get(), &PlayerItem::didPlayToEnd, this, [this] { playingFinished(); });
    observations_ << connect(player_.get(), &PlayerItem::statusChanged, this, [this](PlayerItem::Status now) {
        if (now == PlayerItem::Status::Failed)
            playingFinishedWithError();
    });
    observations_ << connect(player_.get(), &PlayerItem::failedToPlayToEnd, this,
        [this](const PlayerError&) { playingFinishedWithError(); });
    observations_ << connect(
        player_->mediaPlayer(), &media::MediaPlayer::frameReady, this, [this](const QImage& frame) {
            if (!viewVideo_)
                return;
            // Aspect fit, black around.
            viewVideo_->setPixmap(
                QPixmap::fromImage(frame.scaled(viewVideo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        });
}

void VideoPlayWrapper::removeObserversAndNotification()
{
    playerTimeObserver_.stop();
    for (const auto& c : observations_)
        disconnect(c);
    observations_.clear();
}

void VideoPlayWrapper::observeTime()
{
    if (!player_)
        return;
    const qint64 seconds = qint64(currentPosition());
    if (lbCurrentVideoTime_)
        lbCurrentVideoTime_->setText(strWithTime(seconds));
    if (seconds == 0 || time_ <= 0)
        return;
    const double fraction = qMin(1.0, double(seconds) / double(time_));
    progressPlaying_->setProgress(fraction, 1.0);
    if (progressSlider_ && !progressSlider_->isSliderDown())
        progressSlider_->setValue(int(fraction * kSliderSteps));
}

bool VideoPlayWrapper::beforePlayingCheck()
{
    if (videoFilePath_.isEmpty()) {
        Log::warn(kTag + QStringLiteral("[play]没有读取到视频文件信息，本次播放不能继续！(file=null)"));
        return false;
    }
    if (!QFileInfo::exists(videoFilePath_)) {
        Log::warn(kTag + QStringLiteral("[play]视频文件不存在，本次播放不能继续！(filepath=%1)").arg(videoFilePath_));
        return false;
    }
    if (!player_) {
        Log::warn(kTag + QStringLiteral("[play]player居然=nil，它不是在initPlay里就实化好了吗？"));
        return false;
    }
    if (time_ <= 0) {
        Log::warn(kTag + QStringLiteral("[play]视频时长不正常(dudation=%1)，视频无法播放哦！").arg(time_));
        return false;
    }
    return true;
}

void VideoPlayWrapper::doPlay()
{
    if (!beforePlayingCheck()) {
        playingFinishedWithError();
        return;
    }
    // Once played to its end, the media player told to seek back and play
    // now and then reports the end again at once, and nothing plays: the file
    // is loaded afresh instead, as for the first play.
    if (ended_)
        initPlay(videoFilePath_);
    // Without a sound output the picture plays alone: the user is told why it is silent.
    if (!media::soundOutput())
        IMClientUi::current().showToastInfo(
            LanguageManager::sharedManager().localizedString(QStringLiteral("cannot_play_sound")));
    btnPlay_->hide();
    lbTotalVideoTime_->setText(strWithTime(time_));
    progressPlaying_->setProgress(0, 0);
    if (progressSlider_)
        progressSlider_->setValue(0);
    ended_ = false;
    player_->mediaPlayer()->setPosition(0);
    PlayerItem* item = player_.get();
    if (item->status() == PlayerItem::Status::ReadyToPlay) {
        QPointer<PlayerItem> weak(item);
        QMetaObject::invokeMethod(
            this,
            [weak] {
                if (weak)
                    weak->play();
            },
            Qt::QueuedConnection);
        return;
    }
    // A new item starts loading its file on the next turn of the main queue,
    // and the media player finishes later, on its own: a play request made
    // while it still loads now and then comes to nothing (no picture, no
    // end). The request waits for the item to be ready.
    observations_ << connect(
        item, &PlayerItem::statusChanged, this,
        [item](PlayerItem::Status now) {
            if (now == PlayerItem::Status::ReadyToPlay)
                item->play();
        },
        Qt::SingleShotConnection);
}

void VideoPlayWrapper::doResume()
{
    if (!player_) {
        playingFinishedWithError();
        return;
    }
    player_->play();
    btnPlay_->hide();
}

void VideoPlayWrapper::doPause()
{
    if (isPlaying())
        player_->pause();
    btnPlay_->show();
}

void VideoPlayWrapper::doStop()
{
    if (!player_ || !isPlaying())
        return;
    player_->mediaPlayer()->setPosition(0);
    doPause();
}

void VideoPlayWrapper::playBtnOnClick()
{
    if (!isPlaying()) {
        if (isPlayedComplete())
            doPlay();
        else
            doResume();
    } else {
        doPause();
    }
}

bool VideoPlayWrapper::isPlaying() const
{
    return player_ && player_->isPlaying();
}

bool VideoPlayWrapper::isPlayedComplete() const
{
    return player_ && ended_;
}

void VideoPlayWrapper::seekTo(qint64 seconds)
{
    if (!player_)
        return;
    ended_ = false;
    player_->mediaPlayer()->setPosition(seconds * 1000);
}

double VideoPlayWrapper::currentPosition() const
{
    return player_ ? player_->mediaPlayer()->position() / 1000.0 : 0;
}

void VideoPlayWrapper::playingFinished()
{
    Log::info(kTag + QStringLiteral("视频正常播放完成."));
    ended_ = true;
    progressPlaying_->setProgress(1, 1.0);
    btnPlay_->show();
    if (mPlayCompletetion_)
        mPlayCompletetion_(false);
}

void VideoPlayWrapper::playingFinishedWithError()
{
    Log::warn(kTag + QStringLiteral("视频播放任务完成，原因是出错了."));
    if (mPlayCompletetion_)
        mPlayCompletetion_(true);
}
