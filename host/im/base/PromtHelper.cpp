#include "im/base/PromtHelper.h"

#include "im/base/BaseTables.h"
#include "im/base/UserDefaultsToolKits.h"
#include "media/SoundEffect.h"
#include "os/Log.h"
#include "os/Paths.h"

#include <QCoreApplication>
#include <QUrl>

namespace sounds = basetables::promptSounds;

PromtHelper& PromtHelper::sharedInstance()
{
    static PromtHelper* instance = new PromtHelper; // lives for the process
    return *instance;
}

void PromtHelper::releasePlayer()
{
    PromtHelper& helper = sharedInstance();
    helper.releaseRegistered_ = false;
    if (helper.avAudioPlayer_) {
        helper.avAudioPlayer_->stop();
        helper.avAudioPlayer_.reset();
    }
}

void PromtHelper::scanQRPromt()
{
    sw_playSoundFromCVXMessagesBundleWithName(sounds::scanQRPromt, QStringLiteral("wav"));
}
void PromtHelper::tixintPromt()
{
    sw_playSoundFromCVXMessagesBundleWithName(sounds::tixintPromt, QStringLiteral("wav"));
}
void PromtHelper::newFriendAddSucessPromt()
{
    sw_playSoundFromCVXMessagesBundleWithName(sounds::newFriendAddSucessPromt, QStringLiteral("wav"));
}
void PromtHelper::audioRecordingPromt()
{
    sw_playSoundFromCVXMessagesBundleWithName(sounds::audioRecordingPromt, QStringLiteral("wav"));
}
void PromtHelper::msgSendPromt()
{
    sw_playSoundFromCVXMessagesBundleWithName(sounds::msgSendPromt, QStringLiteral("wav"));
}
void PromtHelper::audioPlayEndPromt()
{
    sw_playSoundFromCVXMessagesBundleWithName(sounds::audioPlayEndPromt, QStringLiteral("wav"));
}

void PromtHelper::sw_playSoundFromCVXMessagesBundleWithName(const QString& name, const QString& type)
{
    if (!UserDefaultsToolKits::isAPPMsgToneOpen())
        return;
    const QUrl url = QUrl::fromLocalFile(Paths::bundle() + QStringLiteral("/sounds/") + name + QLatin1Char('.') + type);
    Log::info(QStringLiteral("[PromtHelper] 提示音要播放的声音文件完整url=%1").arg(url.toString()));
    if (avAudioPlayer_) {
        if (avAudioPlayer_->isPlaying())
            avAudioPlayer_->stop();
        avAudioPlayer_.reset();
    }
    // The helper outlives the application; its sound must not, or the audio
    // backend is left playing into a torn-down application at exit.
    if (!releaseRegistered_) {
        releaseRegistered_ = true;
        qAddPostRoutine(releasePlayer);
    }
    avAudioPlayer_ = std::make_unique<media::SoundEffect>();
    avAudioPlayer_->setSource(url);
    avAudioPlayer_->play();
}
