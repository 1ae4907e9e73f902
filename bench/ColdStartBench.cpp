// Cold start to the window, offscreen: the host program from its start until
// it has shown its window (the "started, window" line), against a bare Qt
// program that shows a window of the same size, both started afresh in the
// same run. Five starts of each, interleaved; counters: the medians of both
// (ms), "ratio" = host median / bare median (target <= 3), and the shared
// libraries each has loaded when its window shows ("libraries").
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

// Starts the program and times it until its output holds `shown`.
Start timeStart(const QString& program, const QByteArray& shown, const QString& home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOLVANA_HOME"), home);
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
    QTemporaryDir home;
    // One start each first: the files the program makes on its first start
    // are there, and both programs' libraries are in the page cache.
    timeStart(host, "started, window", home.path());
    timeStart(bare, "bare window shown", home.path());
    for (auto _ : state) {
        std::vector<double> hostMs, bareMs;
        Start hostStart, bareStart;
        for (int i = 0; i < 5; ++i) {
            bareStart = timeStart(bare, "bare window shown", home.path());
            hostStart = timeStart(host, "started, window", home.path());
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
    }
}
BENCHMARK(ColdStartToTheWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return imbench::runBenchmarks(argc, argv);
}
