#pragma once
// An animation value on Clock::current(), so that effects and backgrounds run
// in virtual time under test: once (0 → 1, then finished), a saw-tooth loop
// (0 → 1, again from 0) or back and forth (0 → 1 → 0 ...).
#include "os/Timer.h"

#include <QObject>

namespace voiceroom {

class ClockAnimation : public QObject {
    Q_OBJECT
public:
    enum class Mode { Once, Loop, PingPong };
    static constexpr qint64 kFrameMs = 16;

    explicit ClockAnimation(QObject* parent = nullptr);
    void start(qint64 durationMs, Mode mode);
    void stop();
    bool isRunning() const { return timer_.isActive(); }
    double value() const;

signals:
    void ticked(double value);
    void finished();

private:
    void tick();

    Timer timer_;
    qint64 startedAt_ = 0;
    qint64 duration_ = 1;
    Mode mode_ = Mode::Once;
    bool done_ = false;
};

} // namespace voiceroom
