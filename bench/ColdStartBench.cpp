// Cold start to the window: the host program from its start until it has
// shown its window (the "started, window" line), against a bare Qt program
// that shows a window of the same size, both started afresh in the same run,
// each start with a fresh home, the host on the local world's configuration
// (tolvana-world, started by the benchmark). ColdStartToTheWindow/0 runs
// offscreen, /1 on an X server of its own (Xvfb). Five starts of each,
// interleaved; counters: the medians of both (ms), "ratio" = host median /
// bare median (target <= 3), and the shared libraries each has mapped and its
// resident memory (MB, target <= 60 for the host) when its window shows.
#include "ImBenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

struct Start {
    double ms = -1;
    int libraries = 0;
    double residentMb = 0;
};

double residentMbOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A process started for the whole benchmark, ended with it.
struct Helper {
    QProcess process;
    ~Helper()
    {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
    }
    // Waits until a line of its output starts with `prefix`; returns the rest of it.
    QByteArray lineStarting(const QByteArray& prefix)
    {
        QByteArray output;
        QElapsedTimer timer;
        timer.start();
        while (process.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
            process.waitForReadyRead(50);
            output += process.readAll();
            for (const QByteArray& line : output.split('\n'))
                if (line.startsWith(prefix) && output.contains(line + '\n'))
                    return line.mid(prefix.size()).trimmed();
        }
        return {};
    }
};

struct Platform {
    QString qpa;
    QString display; // for xcb
    QString config; // the local world's, for the host
};

int librariesOf(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    QSet<QByteArray> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            files.insert(line.mid(slash));
    }
    return int(files.size());
}

// Starts the program with a fresh home and times it until its output holds `shown`.
Start timeStart(const QString& program, const QByteArray& shown, const Platform& platform)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform.qpa);
    if (!platform.display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), platform.display);
    if (!platform.config.isEmpty())
        env.insert(QStringLiteral("TOLVANA_CONFIG"), platform.config);
    env.insert(QStringLiteral("TOLVANA_HOME"), home.path());
    env.remove(QStringLiteral("TOLVANA_DRIVER_SOCKET"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    Start start;
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
        process.waitForReadyRead(50);
        output += process.readAll();
        if (output.contains(shown)) {
            start.ms = double(timer.nsecsElapsed()) / 1e6;
            start.libraries = librariesOf(process.processId());
            start.residentMb = residentMbOf(process.processId());
            break;
        }
    }
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void ColdStartToTheWindow(benchmark::State& state)
{
    const QString bin = QCoreApplication::applicationDirPath();
    const QString host = QDir(bin).filePath(QStringLiteral("../bin/Sparrowtalk4i"));
    const QString bare = QDir(bin).filePath(QStringLiteral("bare_window"));
    QTemporaryDir scratch;
    Helper world;
    world.process.start(QDir(bin).filePath(QStringLiteral("../bin/tolvana-world")),
        { QStringLiteral("--run-dir"), scratch.filePath(QStringLiteral("world")), QStringLiteral("--state"),
            scratch.filePath(QStringLiteral("fakes")) });
    Platform hostPlatform { QStringLiteral("offscreen"), {}, QString::fromUtf8(world.lineStarting("config:")) };
    if (hostPlatform.config.isEmpty()) {
        state.SkipWithError("the local world did not start");
        return;
    }
    Helper x;
    if (state.range(0) == 1) {
        // -displayfd 1: the server picks a free display and says which.
        x.process.start(QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        const QByteArray number = x.lineStarting("");
        if (number.isEmpty()) {
            state.SkipWithError("Xvfb did not start");
            return;
        }
        hostPlatform.qpa = QStringLiteral("xcb");
        hostPlatform.display = QStringLiteral(":") + QString::fromUtf8(number);
    }
    Platform barePlatform = hostPlatform;
    barePlatform.config.clear();
    // One start each first: both programs' libraries are in the page cache.
    timeStart(host, "started, window", hostPlatform);
    timeStart(bare, "bare window shown", barePlatform);
    for (auto _ : state) {
        std::vector<double> hostMs, bareMs;
        Start hostStart, bareStart;
        for (int i = 0; i < 5; ++i) {
            bareStart = timeStart(bare, "bare window shown", barePlatform);
            hostStart = timeStart(host, "started, window", hostPlatform);
            if (hostStart.ms < 0 || bareStart.ms < 0) {
                state.SkipWithError("a program did not show its window");
                return;
            }
            bareMs.push_back(bareStart.ms);
            hostMs.push_back(hostStart.ms);
        }
        const double h = median(hostMs);
        const double b = median(bareMs);
        state.counters["host_ms"] = h;
        state.counters["bare_ms"] = b;
        state.counters["ratio"] = b > 0 ? h / b : 0;
        state.counters["host_libraries"] = hostStart.libraries;
        state.counters["bare_libraries"] = bareStart.libraries;
        state.counters["host_rss_MB"] = hostStart.residentMb;
        state.counters["bare_rss_MB"] = bareStart.residentMb;
    }
}
BENCHMARK(ColdStartToTheWindow)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return imbench::runBenchmarks(argc, argv);
}
