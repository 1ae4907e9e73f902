#include "meeting/live/LivePlaybackAudio.h"

#include "media/AudioSession.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/NotificationCenter.h"

#include <QPointer>

using media::AudioSession;

namespace {
const QString kSource = QStringLiteral("ios_interruption");
}

LivePlaybackAudio::LivePlaybackAudio(QString logTag, Notify notify, QObject* parent)
    : QObject(parent)
    , tag_(std::move(logTag))
    , notify_(std::move(notify))
{
}

LivePlaybackAudio::~LivePlaybackAudio()
{
    unregisterLivePlaybackAudioSessionNotifications();
}

void LivePlaybackAudio::prepareLivePlaybackAudioSession()
{
    prepareLivePlaybackAudioSessionWithRetry(0);
}

void LivePlaybackAudio::prepareLivePlaybackAudioSessionWithRetry(int attempt)
{
    AudioSession& session = AudioSession::sharedInstance();
    QString error;
    if (!session.setMode(AudioSession::Mode::Default, &error))
        Log::warn(tag_ + QStringLiteral("设置音频模式失败 (第 %1 次): %2").arg(attempt).arg(error));
    if (!session.setCategory(AudioSession::Category::Playback, AudioSession::MixWithOthers, &error)) {
        Log::warn(tag_ + QStringLiteral("设置播放类别失败 (第 %1 次): %2").arg(attempt).arg(error));
        retry(attempt);
        return;
    }
    if (!session.setActive(true, &error)) {
        Log::warn(tag_ + QStringLiteral("激活音频会话失败 (第 %1 次): %2").arg(attempt).arg(error));
        retry(attempt);
        return;
    }
    Log::info(tag_
        + QStringLiteral("直播播放音频已就绪 mode=%1 category=%2")
            .arg(AudioSession::name(session.mode()), AudioSession::name(session.category())));
    QPointer<LivePlaybackAudio> self(this);
    DispatchQueue::main().after(kOverrideCheckMs, [self] {
        if (self)
            self->checkOverride();
    });
}

void LivePlaybackAudio::retry(int attempt)
{
    if (attempt > kMaxRetryAttempt)
        return;
    QPointer<LivePlaybackAudio> self(this);
    DispatchQueue::main().after((attempt + 1) * kRetryStepMs, [self, attempt] {
        if (self)
            self->prepareLivePlaybackAudioSessionWithRetry(attempt + 1);
    });
}

void LivePlaybackAudio::checkOverride()
{
    AudioSession& session = AudioSession::sharedInstance();
    if (session.category() == AudioSession::Category::Playback && session.mode() == AudioSession::Mode::Default)
        return;
    Log::warn(tag_
        + QStringLiteral("音频被覆盖 category=%1 mode=%2，重新设置")
            .arg(AudioSession::name(session.category()), AudioSession::name(session.mode())));
    session.setMode(AudioSession::Mode::Default);
    if (session.setCategory(AudioSession::Category::Playback, AudioSession::MixWithOthers))
        session.setActive(true);
}

void LivePlaybackAudio::registerLivePlaybackAudioSessionNotifications()
{
    const QString name = QString::fromLatin1(AudioSession::kInterruptionNotification);
    NotificationCenter::defaultCenter().removeObservers(this, name);
    QPointer<LivePlaybackAudio> self(this);
    NotificationCenter::defaultCenter().addObserver(
        name, nullptr,
        [self](const Notification& notification) {
            // The notice may come on any thread; the work is the main queue's.
            const QVariantMap info = notification.userInfo;
            DispatchQueue::runOnMain([self, info] {
                if (self)
                    self->handleLivePlaybackAudioInterruption(info);
            });
        },
        this);
}

void LivePlaybackAudio::unregisterLivePlaybackAudioSessionNotifications()
{
    NotificationCenter::defaultCenter().removeObservers(
        this, QString::fromLatin1(AudioSession::kInterruptionNotification));
}

void LivePlaybackAudio::handleLivePlaybackAudioInterruption(const QVariantMap& userInfo)
{
    const int type = userInfo.contains(QStringLiteral("type")) ? userInfo.value(QStringLiteral("type")).toInt()
                                                               : AudioSession::kInterruptionEnded;
    if (type == AudioSession::kInterruptionBegan) {
        Log::info(tag_ + QStringLiteral("音频中断开始"));
        if (notify_)
            notify_(QStringLiteral("livePlaybackInterrupted"), { { QStringLiteral("source"), kSource } });
    } else if (type == AudioSession::kInterruptionEnded) {
        const bool shouldResume = userInfo.value(QStringLiteral("options")).toInt() & AudioSession::kShouldResume;
        Log::info(tag_ + QStringLiteral("音频中断结束 shouldResume=%1").arg(shouldResume));
        QPointer<LivePlaybackAudio> self(this);
        DispatchQueue::main().after(kResumeDelayMs, [self] {
            if (self)
                self->prepareLivePlaybackAudioSession();
        });
        if (notify_)
            notify_(QStringLiteral("livePlaybackInterruptionEnded"),
                { { QStringLiteral("source"), kSource }, { QStringLiteral("shouldResume"), shouldResume } });
    }
}
