#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace testsupport {

bool runUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!cond()) {
        if (timer.elapsed() > timeoutMs)
            return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::yieldCurrentThread();
    }
    return true;
}

void drainEvents(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString home() { return qEnvironmentVariable("TOLVANA_HOME"); }

VirtualTime::VirtualTime(qint64 startMs) : clock_(startMs) { Clock::setCurrent(&clock_); }
VirtualTime::~VirtualTime() { Clock::setCurrent(nullptr); }

void VirtualTime::advance(qint64 ms)
{
    // Step in small slices so that work posted to the main queue by one timer
    // runs before the next timer falls due.
    qint64 left = ms;
    do {
        const qint64 step = qMin<qint64>(left, 100);
        clock_.advance(step);
        drainEvents(2);
        left -= step;
    } while (left > 0);
}

struct LogCapture::State {
    mutable QMutex mutex;
    QStringList lines;
    bool debugBefore = false;
};

LogCapture::LogCapture() : state_(new State)
{
    State* s = state_;
    // A test that reads the log sees the debug lines too.
    s->debugBefore = Log::isDebugEnabled();
    Log::setDebugEnabled(true);
    handle_ = Log::addSink([s](Log::Level, const QString& line) {
        QMutexLocker lock(&s->mutex);
        s->lines.append(line);
    });
}

LogCapture::~LogCapture()
{
    Log::removeSink(handle_);
    Log::setDebugEnabled(state_->debugBefore);
    delete state_;
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&state_->mutex);
    return state_->lines;
}

bool LogCapture::contains(const QString& text) const
{
    for (const QString& line : lines())
        if (line.contains(text))
            return true;
    return false;
}

} // namespace testsupport
