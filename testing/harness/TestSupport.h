#pragma once
// Helpers shared by every test: bounded event-loop runs, virtual time, and a
// capture of log lines. The test main gives each test a fresh TOLVANA_HOME.
#include "os/Log.h"
#include "os/VirtualClock.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QTemporaryDir;
class QWidget;

namespace testsupport {

// Runs the event loop until cond() holds or timeoutMs of real time passed.
// Returns whether cond() held.
bool runUntil(const std::function<bool()>& cond, int timeoutMs = 5000);
// Processes the events already queued (and the ones they post) for a moment.
void drainEvents(int rounds = 5);
// The home folder of the running test.
QString home();
// The permission bits of a file or folder (0600, ...); 01000 when it is missing.
unsigned fileMode(const QString& path);
// A file's whole content (empty when it cannot be read), and a write that replaces it.
QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);
// Whether a shared library whose path holds `library` is mapped in this process.
bool isMapped(const char* library);
// The machine's load of the last minute for each of its processors (0 when
// it cannot be read): above 1, every program waits for a processor to run.
double loadPerProcessor();

// While it lives, the bundle folder (TOLVANA_BUNDLE) is an empty folder of its
// own, so that every library opened from the bundle is missing; the bundle
// folder before it comes back when it goes, a failed assertion included.
class EmptyBundle {
public:
    EmptyBundle();
    ~EmptyBundle();
    EmptyBundle(const EmptyBundle&) = delete;
    EmptyBundle& operator=(const EmptyBundle&) = delete;
    QString path() const;
    QString filePath(const QString& name) const;

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QByteArray previous_;
};

// Jumps every running animation owned by `root` or its descendants to its end
// (entrances, fades, cross-fades), as if the user had waited for them.
void finishAnimations(QObject* root);
// Shows the widget's window at the phone's size when it is not shown yet,
// finishes its animations, and saves the widget as build/screenshots/<name>.png
// (host and module tests alike), where it outlives the test. The image read
// back from the file; null when it could not be saved.
QImage screenshot(QWidget* widget, const QString& name);

// A left-button press and release at `at` in the widget (its centre when not given).
void tap(QWidget* widget, std::optional<QPoint> at = std::nullopt);

// Installs a VirtualClock as Clock::current() for its lifetime.
class VirtualTime {
public:
    explicit VirtualTime(qint64 startMs = 1'700'000'000'000);
    ~VirtualTime();
    VirtualClock& clock() { return clock_; }
    // Advances time, then lets the main queue run what the timers posted.
    void advance(qint64 ms);
    // Lets network answers and timers run, moving time on by 10 ms between
    // short waits, until cond holds (at most `rounds` rounds).
    bool runUntil(const std::function<bool()>& cond, int rounds = 400);

private:
    VirtualClock clock_;
};

// Collects every log line written during its lifetime.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    bool contains(const QString& text) const;

private:
    struct State;
    State* state_;
    int handle_;
};

} // namespace testsupport
