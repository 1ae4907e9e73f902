#include "StallWatch.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace janusserver {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kBeat = std::chrono::milliseconds(5);
// A thread that waited this share of a beat or more was kept from running
// all through it.
constexpr double kWaitingShare = 0.75;
// Shorter waits are a busy machine's usual, and are not noted.
constexpr double kNotedMs = 6;
// How often, in beats, a thread not watched is looked at again: a new thread
// takes its name a moment after it starts.
constexpr qint64 kRenameBeats = 20;

// The run-queue wait so far of the thread at `task` ("/proc/<pid>/task/<tid>"),
// in nanoseconds; -1 when it is gone.
qint64 waitedNs(const QByteArray& task)
{
    const int fd = ::open((task + "/schedstat").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    // "<on the cpu> <waiting to run> <time slices>"
    char* end = nullptr;
    std::strtoll(text, &end, 10);
    return std::strtoll(end, nullptr, 10);
}

QString threadName(const QByteArray& task)
{
    QFile comm(QString::fromLocal8Bit(task + "/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
}

} // namespace

StallWatch::StallWatch(std::vector<Process> processes, QStringList speakerFiles)
    : processes_(std::move(processes))
    , files_(std::move(speakerFiles))
{
    thread_ = std::thread([this] { run(); });
}

StallWatch::~StallWatch()
{
    stopping_ = true;
    thread_.join();
}

bool StallWatch::canWatch()
{
    return waitedNs("/proc/thread-self") >= 0;
}

double StallWatch::nowMs() const
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
}

void StallWatch::run()
{
    Clock::time_point planned = start_;
    double lastMs = -1;
    while (!stopping_) {
        const double now = nowMs();
        watchThreads(lastMs, now);
        for (const QString& file : std::as_const(files_)) {
            struct stat about {};
            if (::stat(QFile::encodeName(file).constData(), &about) != 0 || about.st_size < 44)
                continue;
            const size_t samples = size_t(about.st_size - 44) / 2;
            const std::lock_guard lock(lock_);
            auto& grown = growth_[file];
            if (grown.empty() || grown.back().second < samples)
                grown.emplace_back(now, samples);
        }
        lastMs = now;
        planned += kBeat;
        // Late: the next beat is a beat from now, not a burst of missed ones.
        if (Clock::now() > planned)
            planned = Clock::now() + kBeat;
        std::this_thread::sleep_until(planned);
    }
}

void StallWatch::watchThreads(double lastMs, double nowMs)
{
    ++beats_;
    std::map<QString, Thread> seen;
    for (const Process& process : processes_) {
        const QByteArray tasks
            = process.pid == 0 ? QByteArray("/proc/self/task") : "/proc/" + QByteArray::number(process.pid) + "/task";
        DIR* dir = ::opendir(tasks.constData());
        if (!dir)
            continue;
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            const QByteArray task = tasks + '/' + entry->d_name;
            const QString key = QString::fromLatin1(task);
            const auto known = threads_.find(key);
            if (known != threads_.end() && known->second.step.isEmpty() && beats_ % kRenameBeats != 0) {
                seen.emplace(key, std::move(known->second));
                continue;
            }
            const qint64 waited = waitedNs(task);
            if (waited < 0)
                continue;
            if (known == threads_.end() || known->second.step.isEmpty()) {
                Thread t;
                const QString name = threadName(task);
                for (const QString& step : process.steps)
                    if (name.startsWith(step))
                        t.step = process.name + QLatin1Char(' ') + step;
                t.waitedNs = waited;
                seen.emplace(key, std::move(t));
                continue;
            }
            Thread t = std::move(known->second);
            const double waitedMs = double(waited - t.waitedNs) / 1e6;
            t.waitedNs = waited;
            t.waitedMs += waitedMs;
            if (waitedMs >= kWaitingShare * (nowMs - lastMs)) {
                if (t.fromMs < 0)
                    t.fromMs = lastMs;
            } else {
                // The tail of a wait, within this beat.
                end(t, nowMs);
            }
            seen.emplace(key, std::move(t));
        }
        ::closedir(dir);
    }
    // A thread gone ends its wait.
    for (auto& [key, t] : threads_)
        if (!seen.count(key))
            end(t, nowMs);
    threads_ = std::move(seen);
}

void StallWatch::end(Thread& t, double atMs)
{
    if (t.fromMs >= 0 && t.waitedMs >= kNotedMs) {
        const std::lock_guard lock(lock_);
        waits_.push_back({ t.fromMs, atMs, t.waitedMs, t.step });
    }
    t.fromMs = -1;
    t.waitedMs = 0;
}

double StallWatch::reachedMs(const QString& file, size_t samples) const
{
    const std::lock_guard lock(lock_);
    const auto grown = growth_.find(file);
    if (grown == growth_.end())
        return -1;
    const auto at = std::lower_bound(grown->second.begin(), grown->second.end(), samples,
        [](const std::pair<double, size_t>& g, size_t s) { return g.second < s; });
    return at == grown->second.end() ? -1 : at->first;
}

StallWatch::HeldUp StallWatch::heldUpBefore(double atMs, double windowMs) const
{
    std::map<QString, double> longest;
    {
        const std::lock_guard lock(lock_);
        for (const Wait& w : waits_)
            if (w.fromMs <= atMs && w.toMs >= atMs - windowMs)
                longest[w.step] = std::max(longest[w.step], w.waitedMs);
    }
    std::vector<std::pair<double, QString>> steps;
    for (const auto& [step, ms] : longest)
        steps.emplace_back(ms, step);
    std::sort(steps.rbegin(), steps.rend());
    HeldUp held;
    QStringList told;
    for (const auto& [ms, step] : steps) {
        held.ms += ms;
        told << QStringLiteral("%1 %2 ms").arg(step).arg(ms, 0, 'f', 0);
    }
    held.steps = told.join(QStringLiteral(", "));
    return held;
}

std::vector<StallWatch::Wait> StallWatch::waits() const
{
    const std::lock_guard lock(lock_);
    return waits_;
}

} // namespace janusserver
