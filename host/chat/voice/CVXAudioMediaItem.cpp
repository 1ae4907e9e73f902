#include "chat/voice/CVXAudioMediaItem.h"

#include "chat/ChatViewUtilities.h"
#include "chat/VoiceWork.h"
#include "chat/voice/VoiceIcons.h"
#include "im/base/BasicTool.h"
#include "im/base/FileTool.h"
#include "im/base/TimeTool.h"
#include "im/client/IMClientUi.h"
#include "im/files/FileDownloadHelper.h"
#include "im/files/SafeFileName.h"
#include "im/files/SendVoiceHelper.h"
#include "im/store/CVXMessage.h"
#include "media/AudioPlayback.h"
#include "media/AudioSession.h"
#include "os/Log.h"
#include "ui/HostPalette.h"
#include "ui/ViewController.h"

#include <QFile>
#include <QPainter>
#include <QWidget>

namespace {

// text-check: allow (log tag)
const QString kTag = QStringLiteral("[语音播放] ");
// Playback ducks others, allows Bluetooth and defaults to the speaker.
constexpr int kPlaybackOptions = 0x2 | media::AudioSession::AllowBluetooth | media::AudioSession::DefaultToSpeaker;
// Three frames in 0.75 s, round and round.
constexpr int kFrameMs = 250;

} // namespace

CVXAudioMediaItem::CVXAudioMediaItem(const QString& audioFileName)
    : audioFileName_(audioFileName)
{
    _initPlayImageAnimation();
}

void CVXAudioMediaItem::_initPlayImageAnimation()
{
    // The frames themselves ("chatting_voice_normal_r_1" ... or "_l_") are
    // painted by frame number; the still icon is frame 0.
    animation_.setCallback([this] {
        frame_ = frame_ % 3 + 1;
        emit changed();
    });
}

CVXAudioMediaItem::~CVXAudioMediaItem()
{
    stopPlayRequestNotificatin_REMOVE();
}

CVXAudioMediaItem* CVXAudioMediaItem::itemFor(CVXMessage& message)
{
    if (message.msgType != 2)
        return nullptr;
    if (!message.media) {
        auto item = std::make_shared<CVXAudioMediaItem>(message.text);
        item->setAppliesMediaViewMaskAsOutgoing(message.isOutgoing());
        message.media = item;
    }
    return dynamic_cast<CVXAudioMediaItem*>(message.media.get());
}

void CVXAudioMediaItem::setAppliesMediaViewMaskAsOutgoing(bool outgoing)
{
    outgoing_ = outgoing;
    emit changed();
}

size_t CVXAudioMediaItem::mediaHash() const
{
    return qHash(audioFileName_) ^ (outgoing_ ? 1u : 0u);
}

QString CVXAudioMediaItem::durationText() const
{
    return TimeTool::getVoiceDurationHuman(TimeTool::getDurationFromVoiceFileName(audioFileName_));
}

void CVXAudioMediaItem::paint(QPainter& p, const QRectF& rect, bool highlighted, QWidget* view) const
{
    if (view) // one connection per view, however often the row is painted
        connect(this, SIGNAL(changed()), view, SLOT(update()), Qt::UniqueConnection);
    const double w = rect.width();
    const double h = rect.height();
    p.save();
    p.translate(rect.topLeft());
    MessagesBubbleImageFactory().messagesBubbleImage(!outgoing_, false).paint(p, QRectF(0, 0, w, h), highlighted);
    const QRectF icon = outgoing_ ? QRectF(w - 28 - 12, 9, 28, 28) : QRectF(12, 9, 28, 28);
    VoiceIcons::paintSpeaker(p, icon, outgoing_, frame_);
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(false);
    p.setFont(font);
    p.setPen(hostpalette::black);
    const QRectF label = outgoing_ ? QRectF(16, (h - 18) / 2, 30, 18) : QRectF(w - 30 - 16, (h - 18) / 2, 30, 18);
    p.drawText(label, (outgoing_ ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, durationText());
    if (!outgoing_ && progressVisible_) {
        const double x = icon.right() + 6;
        const QRectF track(x, (h - 2) / 2, (w - 30 - 16) - x - 6, 2);
        p.fillRect(track, hostpalette::grey86);
        p.fillRect(QRectF(track.topLeft(), QSizeF(track.width() * progress_, track.height())), hostpalette::green48);
    }
    p.restore();
}

void CVXAudioMediaItem::onPlayButton(ViewController* parent)
{
    if (isPlaying()) {
        stopAudio();
        return;
    }
    // The name comes from the peer's message: only a plain file name becomes a path.
    const QString path = SafeFileName::pathIn(SendVoiceHelper::getSendVoiceSavedDir(), audioFileName_);
    const bool exists
        = !path.isEmpty() && SafeFileName::baseName(audioFileName_) == audioFileName_ && FileTool::fileExists(path);
    Log::info(kTag + QStringLiteral("语音文件：%1，存在吗？%2").arg(path).arg(exists));
    if (exists) {
        playFile(path);
        return;
    }
    QPointer<ViewController> alertParent(parent);
    auto failed = [alertParent] {
        BasicTool::showAlert(BasicTool::localizedString(QStringLiteral("general_tip")), kDownloadFailed(),
            BasicTool::localizedString(QStringLiteral("general_confirm_btn")), alertParent.data());
    };
    if (path.isEmpty() || SafeFileName::baseName(audioFileName_) != audioFileName_) {
        Log::warn(kTag + QStringLiteral("语音文件名不可用：%1").arg(audioFileName_));
        failed();
        return;
    }
    if (!outgoing_) {
        progressVisible_ = true;
        emit changed();
    }
    const QString url = SendVoiceHelper::getVoiceDownloadURL(audioFileName_, false);
    Log::info(kTag + QStringLiteral("下载语音：%1").arg(url));
    QPointer<CVXAudioMediaItem> weak(this);
    FileDownloadHelper::downloadCommonFile(
        url, SendVoiceHelper::getSendVoiceSavedDir(), audioFileName_,
        [weak](qint64 received, qint64 total) {
            if (!weak || total <= 0)
                return;
            weak->progress_ = double(received) / double(total);
            emit weak->changed();
        },
        [weak, failed, path](bool ok, const QString& savedPath) {
            Log::info(kTag + QStringLiteral("sucess=%1, fileSavedPath=%2").arg(ok).arg(savedPath));
            if (!weak)
                return;
            if (!ok) {
                failed();
                return;
            }
            weak->progress_ = 1.0;
            weak->progressVisible_ = false;
            emit weak->changed();
            weak->playFile(path);
        },
        FileDownloadHelper::md5InMediaFileName(audioFileName_));
}

void CVXAudioMediaItem::playFile(const QString& path)
{
    // A stop, or a later tap, while the file is read and decoded drops its result.
    const quint64 request = ++conversion_;
    QPointer<CVXAudioMediaItem> weak(this);
    VoiceWork::amrFileToWav(path, [weak, request](const VoiceWork::Wav& wav) {
        if (!weak || weak->conversion_ != request)
            return;
        weak->audioData2_ = wav.data;
        if (wav.data.isEmpty()) {
            Log::warn(kTag + QStringLiteral("【NO】语音文件%1无法播放：%2").arg(weak->audioFileName_, wav.why));
            return;
        }
        weak->playAudio();
    });
}

void CVXAudioMediaItem::playAudio()
{
    if (audioData2_.isEmpty())
        return;
    stopPlayRequestNotificatin_POST(QString::number(quint64(mediaHash())));
    // Ends an earlier player of this item (which drops the data: keep it),
    // then observes: after the post, so that the post does not stop this item.
    const QByteArray data = audioData2_;
    stopAudio();
    audioData2_ = data;
    stopPlayRequestNotificatin_ADD();
    QString error;
    if (!media::AudioSession::sharedInstance().setCategory(
            media::AudioSession::Category::Playback, kPlaybackOptions, &error))
        Log::warn(kTag + QStringLiteral("音频会话设置失败：%1").arg(error));
    audioPlayer_ = media::AudioPlayer::create();
    if (!audioPlayer_) {
        Log::warn(kTag + QStringLiteral("【NO】没有声音输出，语音%1不播放").arg(audioFileName_));
        stopPlayRequestNotificatin_REMOVE();
        audioData2_.clear();
        IMClientUi::current().showToastInfo(kCannotPlaySound());
        return;
    }
    connect(audioPlayer_.get(), &media::AudioPlayer::finished, this, [this](bool ok, const QString& error) {
        if (!ok)
            audioPlayerDecodeErrorDidOccur(error);
        audioPlayerDidFinishPlaying(ok);
    });
    if (!audioPlayer_->play(audioData2_)) {
        audioPlayer_.reset();
        return;
    }
    startPlayImageAnimation();
}

void CVXAudioMediaItem::audioPlayerDecodeErrorDidOccur(const QString& error)
{
    Log::warn(QStringLiteral("[语音播放] 【NO】播放音频文件%1时出错了，原因:%2").arg(audioFileName_, error));
}

void CVXAudioMediaItem::audioPlayerDidFinishPlaying(bool)
{
    // A player that failed has stopped as well: the icon must not go on moving.
    stopPlayRequestNotificatin_REMOVE();
    stopAudio();
    audioData2_.clear();
}

void CVXAudioMediaItem::stopAudio()
{
    ++conversion_;
    if (audioPlayer_) {
        if (audioPlayer_->isPlaying()) {
            stopPlayRequestNotificatin_REMOVE();
            audioData2_.clear();
        }
        audioPlayer_->disconnect(this);
        audioPlayer_->stop();
        audioPlayer_.reset();
    }
    stopPlayImageAnimation();
}

bool CVXAudioMediaItem::isPlaying() const
{
    return audioPlayer_ && audioPlayer_->isPlaying();
}

void CVXAudioMediaItem::startPlayImageAnimation()
{
    frame_ = 1;
    animation_.start(kFrameMs);
    emit changed();
}

void CVXAudioMediaItem::stopPlayImageAnimation()
{
    const bool moving = animation_.isActive() || frame_ != 0;
    animation_.stop();
    frame_ = 0;
    if (moving)
        emit changed();
}

void CVXAudioMediaItem::stopPlayRequestNotificatin_ADD()
{
    if (observer_)
        return;
    Log::debug(kTag + QStringLiteral("%1 开始监听停止播放通知").arg(quint64(mediaHash())));
    observer_ = NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kStopPlayRequest), nullptr, [this](const Notification& n) { stopAudioforNotitication(n); });
}

void CVXAudioMediaItem::stopAudioforNotitication(const Notification& n)
{
    Log::info(kTag
        + QStringLiteral("%1 收到停止播放请求（来自 %2）")
            .arg(quint64(mediaHash()))
            .arg(n.userInfo.value(QStringLiteral("sender")).toString()));
    stopAudio();
}

void CVXAudioMediaItem::stopPlayRequestNotificatin_REMOVE()
{
    if (!observer_)
        return;
    Log::debug(kTag + QStringLiteral("%1 停止监听停止播放通知").arg(quint64(mediaHash())));
    NotificationCenter::defaultCenter().removeObserver(observer_);
    observer_ = 0;
}

void CVXAudioMediaItem::stopPlayRequestNotificatin_POST(const QString& sender)
{
    NotificationCenter::defaultCenter().post(
        QString::fromLatin1(kStopPlayRequest), nullptr, { { QStringLiteral("sender"), sender } });
}

void CVXAudioMediaItem::clearCachedMediaViews()
{
    stopAudio();
    progressVisible_ = false;
    progress_ = 0;
    emit changed();
}
