#include "ClockAnimation.h"

#include <algorithm>
#include <cmath>

namespace voiceroom {

ClockAnimation::ClockAnimation(QObject* parent)
    : QObject(parent)
{
    timer_.setCallback([this] { tick(); });
}

void ClockAnimation::start(qint64 durationMs, Mode mode)
{
    duration_ = std::max<qint64>(1, durationMs);
    mode_ = mode;
    done_ = false;
    startedAt_ = Clock::current().nowMs();
    timer_.start(kFrameMs, true);
    emit ticked(0.0);
}

void ClockAnimation::stop()
{
    timer_.stop();
}

double ClockAnimation::value() const
{
    const double t = double(Clock::current().nowMs() - startedAt_) / double(duration_);
    switch (mode_) {
    case Mode::Once:
        return std::clamp(t, 0.0, 1.0);
    case Mode::Loop:
        return t - std::floor(t);
    case Mode::PingPong: {
        const double phase = std::fmod(t, 2.0);
        return phase <= 1.0 ? phase : 2.0 - phase;
    }
    }
    return 0.0;
}

void ClockAnimation::tick()
{
    const double v = value();
    emit ticked(v);
    if (mode_ == Mode::Once && v >= 1.0 && !done_) {
        done_ = true;
        timer_.stop();
        emit finished();
    }
}

} // namespace voiceroom
