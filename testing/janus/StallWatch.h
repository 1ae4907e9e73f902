#pragma once
// How long the threads that carry a call's sound were kept from running, for
// the voice tests: a thread of its own wakes every few milliseconds on the
// steady clock and notes how long each watched thread waited to run since
// (the kernel's run-queue wait, /proc/<pid>/task/<tid>/schedstat), together
// with how many samples each watched speaker file held at the time. A hole in
// a speaker file can then be told apart: one that came just after the sound's
// way was held up for longer than its buffers cover is the machine's, one
// with no such hold-up is the voice's own. On a quiet machine nothing waits
// that long, and every hole is the voice's.
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace janusserver {

class StallWatch {
public:
    struct Process {
        qint64 pid = 0; // 0: this one
        QString name; // as the hold-ups tell it
        // The sound's steps in this process: the names of the threads of
        // each step start with one of these. Only they are watched; threads
        // named otherwise (by a newer version) excuse nothing.
        QStringList steps;
    };
    // A thread that waited to run for `waitedMs` in a row, from `fromMs` to
    // `toMs` after the watch started.
    struct Wait {
        double fromMs = 0;
        double toMs = 0;
        double waitedMs = 0;
        QString step; // "<process> <step>"
    };
    // How long the sound's way was held up before a moment: for each step,
    // the longest wait of its threads, added up along the way.
    struct HeldUp {
        double ms = 0;
        QString steps; // "the media server mixer 31 ms, this program voice mic 12 ms"
    };

    // Watches the steps of each process (one that is gone is left out) and
    // times the growth of each speaker file (16-bit mono).
    StallWatch(std::vector<Process> processes, QStringList speakerFiles);
    ~StallWatch();
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    // Whether the kernel tells this machine's run-queue waits.
    static bool canWatch();
    // Milliseconds since the watch started.
    double nowMs() const;
    // When `file` was first seen holding at least `samples` samples; -1 when not yet.
    double reachedMs(const QString& file, size_t samples) const;
    // The hold-up of the waits that went on within `windowMs` before `atMs`.
    HeldUp heldUpBefore(double atMs, double windowMs) const;
    std::vector<Wait> waits() const;

private:
    struct Thread {
        qint64 waitedNs = -1; // the kernel's sum so far
        double fromMs = -1; // since when it has been waiting, if it is
        double waitedMs = 0;
        QString step; // empty for a thread not watched
    };
    void run();
    void watchThreads(double lastMs, double nowMs);
    void end(Thread& t, double atMs);

    std::vector<Process> processes_;
    QStringList files_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<bool> stopping_ { false };
    mutable std::mutex lock_;
    std::vector<Wait> waits_;
    std::map<QString, std::vector<std::pair<double, size_t>>> growth_; // file: (ms, samples) as it grew
    std::map<QString, Thread> threads_; // by "/proc/<pid>/task/<tid>"
    qint64 beats_ = 0;
    std::thread thread_;
};

} // namespace janusserver
