#include "TestSupport.h"

#include "TestPaths.h"
#include "WaitDeadline.h"
#include "ui/Screenshot.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <sys/stat.h>

namespace testsupport {

namespace {

std::optional<QDeadlineTimer> waitDeadline;

} // namespace

void setWaitDeadline(std::optional<QDeadlineTimer> deadline)
{
    waitDeadline = deadline;
}

bool waitDeadlinePassed()
{
    return waitDeadline && waitDeadline->hasExpired();
}

bool runUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!cond()) {
        if (timer.elapsed() > timeoutMs || waitDeadlinePassed())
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

QString home()
{
    return qEnvironmentVariable("TOLVANA_HOME");
}

void finishAnimations(QObject* root)
{
    if (!root)
        return;
    // An animation that ends may start or delete others: finish in rounds, on guarded pointers.
    for (int round = 0; round < 10; ++round) {
        QList<QPointer<QAbstractAnimation>> running;
        for (QAbstractAnimation* animation : root->findChildren<QAbstractAnimation*>())
            if (animation->state() != QAbstractAnimation::Stopped && animation->totalDuration() >= 0
                && !animation->group())
                running.append(animation);
        if (running.isEmpty())
            break;
        for (const QPointer<QAbstractAnimation>& animation : running)
            if (animation)
                animation->setCurrentTime(animation->totalDuration());
        drainEvents(2);
    }
}

QImage screenshot(QWidget* widget, const QString& name)
{
    if (!widget)
        return {};
    QWidget* top = widget->window();
    if (!top->isVisible()) {
        // Shown at the phone's size, as a person would see it.
        top->resize(390, 844);
        top->show();
    }
    drainEvents(5);
    finishAnimations(top);
    drainEvents(5);
    // Web pages draw from their renderers; a page that never does is saved as it is.
    runUntil([widget] { return !Screenshot::drawing(widget); }, 5000);
    const QString path
        = QDir(testpaths::inBuild(QStringLiteral("screenshots"))).filePath(name + QStringLiteral(".png"));
    if (!Screenshot::saveViewAsPng(widget, path))
        return {};
    return QImage(path);
}

unsigned fileMode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 01000u;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

double loadPerProcessor()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    if (!load.open(QIODevice::ReadOnly))
        return 0;
    return load.readAll().split(' ').value(0).toDouble() / std::max(1, QThread::idealThreadCount());
}

bool isMapped(const char* library)
{
    return readFile(QStringLiteral("/proc/self/maps")).contains(library);
}

EmptyBundle::EmptyBundle()
    : folder_(std::make_unique<QTemporaryDir>())
    , previous_(qgetenv("TOLVANA_BUNDLE"))
{
    qputenv("TOLVANA_BUNDLE", folder_->path().toUtf8());
}
EmptyBundle::~EmptyBundle()
{
    qputenv("TOLVANA_BUNDLE", previous_);
}
QString EmptyBundle::path() const
{
    return folder_->path();
}
QString EmptyBundle::filePath(const QString& name) const
{
    return folder_->filePath(name);
}

VirtualTime::VirtualTime(qint64 startMs)
    : clock_(startMs)
{
    Clock::setCurrent(&clock_);
}
VirtualTime::~VirtualTime()
{
    Clock::setCurrent(nullptr);
}

bool VirtualTime::runUntil(const std::function<bool()>& cond, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        if (testsupport::runUntil(cond, 10))
            return true;
        advance(10);
    }
    return cond();
}

void tap(QWidget* widget, std::optional<QPoint> at)
{
    if (!widget)
        return;
    const QPointF point = at ? QPointF(*at) : QPointF(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(
        QEvent::MouseButtonPress, point, widget->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(
        QEvent::MouseButtonRelease, point, widget->mapToGlobal(point), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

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

LogCapture::LogCapture()
    : state_(new State)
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
