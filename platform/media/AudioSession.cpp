#include "media/AudioSession.h"

#include "os/NotificationCenter.h"

namespace media {

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession session;
    return session;
}

bool AudioSession::refuse(Step step, QString* error)
{
    const int at = int(step);
    ++attempts_[at];
    if (failures_[at] == 0)
        return false;
    if (failures_[at] > 0)
        --failures_[at];
    if (error)
        *error = QStringLiteral("The operation couldn't be completed. (OSStatus error 561017449.)");
    return true;
}

bool AudioSession::setCategory(Category category, int options, QString* error)
{
    if (refuse(Step::Category, error))
        return false;
    category_ = category;
    options_ = options;
    return true;
}

bool AudioSession::setMode(Mode mode, QString* error)
{
    if (refuse(Step::Mode, error))
        return false;
    mode_ = mode;
    return true;
}

bool AudioSession::setActive(bool active, QString* error)
{
    if (refuse(Step::Active, error))
        return false;
    active_ = active;
    return true;
}

QString AudioSession::name(Category category)
{
    switch (category) {
    case Category::SoloAmbient:
        return QStringLiteral("AVAudioSessionCategorySoloAmbient");
    case Category::Ambient:
        return QStringLiteral("AVAudioSessionCategoryAmbient");
    case Category::Playback:
        return QStringLiteral("AVAudioSessionCategoryPlayback");
    case Category::Record:
        return QStringLiteral("AVAudioSessionCategoryRecord");
    case Category::PlayAndRecord:
        return QStringLiteral("AVAudioSessionCategoryPlayAndRecord");
    }
    return {};
}

QString AudioSession::name(Mode mode)
{
    switch (mode) {
    case Mode::Default:
        return QStringLiteral("AVAudioSessionModeDefault");
    case Mode::VoiceChat:
        return QStringLiteral("AVAudioSessionModeVoiceChat");
    case Mode::VideoChat:
        return QStringLiteral("AVAudioSessionModeVideoChat");
    }
    return {};
}

void AudioSession::failNext(Step step, int times)
{
    failures_[int(step)] = times;
}

int AudioSession::attempts(Step step) const
{
    return attempts_[int(step)];
}

void AudioSession::reset()
{
    *this = AudioSession();
}

void AudioSession::postInterruption(int type, int options)
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kInterruptionNotification), &sharedInstance(),
        { { QStringLiteral("type"), type }, { QStringLiteral("options"), options } });
}

} // namespace media
