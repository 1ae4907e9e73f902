#include "Log.h"

#include "Config.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QWaitCondition>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>

namespace {
// A sink and the number of lines being handed to it right now: it is called
// outside the lock, so removing it waits until those calls have returned.
struct SinkEntry {
    Log::Sink sink;
    int active = 0;
};
// The entries whose calls the running thread is inside (a sink that removes
// itself, or logs, must not wait for itself).
thread_local QList<const SinkEntry*> callsOnThisThread;

struct LogState {
    QMutex mutex;
    QWaitCondition idle;
    std::map<int, std::shared_ptr<SinkEntry>> sinks;
    int next = 1;
    bool console = true;
};
LogState& state()
{
    static LogState s;
    return s;
}

// -1 until the setting was read.
std::atomic<int> debugEnabled { -1 };
}

bool Log::isDebugEnabled()
{
    int on = debugEnabled.load(std::memory_order_relaxed);
    if (on < 0) {
        on = Config::instance().boolean(QStringLiteral("log.debug"), false) ? 1 : 0;
        int unknown = -1;
        debugEnabled.compare_exchange_strong(unknown, on);
        on = debugEnabled.load();
    }
    return on == 1;
}

void Log::setDebugEnabled(bool on)
{
    debugEnabled.store(on ? 1 : 0);
}

void Log::debug(const QString& line)
{
    write(Level::Debug, line);
}
void Log::info(const QString& line)
{
    write(Level::Info, line);
}
void Log::warn(const QString& line)
{
    write(Level::Warning, line);
}
void Log::error(const QString& line)
{
    write(Level::Error, line);
}

void Log::write(Level level, const QString& line)
{
    if (level == Level::Debug && !isDebugEnabled())
        return;
    QList<std::shared_ptr<SinkEntry>> sinks;
    bool console;
    {
        QMutexLocker lock(&state().mutex);
        for (const auto& [handle, entry] : state().sinks) {
            ++entry->active;
            sinks.append(entry);
        }
        console = state().console;
    }
    if (console) {
        const QByteArray bytes = line.toUtf8();
        std::fprintf(stderr, "%s\n", bytes.constData());
    }
    for (const auto& entry : std::as_const(sinks)) {
        callsOnThisThread.append(entry.get());
        entry->sink(level, line);
        callsOnThisThread.removeLast();
        QMutexLocker lock(&state().mutex);
        if (--entry->active == 0)
            state().idle.wakeAll();
    }
}

QString Log::redact(const QString& secret)
{
    return QStringLiteral("<%1 chars>").arg(secret.size());
}
QString Log::redact(const QByteArray& secret)
{
    return QStringLiteral("<%1 bytes>").arg(secret.size());
}

bool Log::isAddress(const QString& text)
{
    // Local part, "@", and a domain with a dot; none of the characters that
    // would make it part of a larger text such as JSON.
    static const QRegularExpression address(
        QStringLiteral(R"(^[^@\s"'{}\[\]:,<>()]+@[^@\s"'{}\[\]:,<>()]+\.[^@\s"'{}\[\]:,<>()]+$)"));
    return address.match(text).hasMatch();
}

QString Log::id(const QString& id)
{
    return isAddress(id) ? redact(id) : id;
}

int Log::addSink(Sink sink)
{
    QMutexLocker lock(&state().mutex);
    const int handle = state().next++;
    state().sinks.emplace(handle, std::make_shared<SinkEntry>(SinkEntry { std::move(sink) }));
    return handle;
}

void Log::removeSink(int handle)
{
    QMutexLocker lock(&state().mutex);
    const auto it = state().sinks.find(handle);
    if (it == state().sinks.end())
        return;
    const std::shared_ptr<SinkEntry> entry = it->second;
    state().sinks.erase(it);
    // Another thread may be inside the sink with a line taken before the
    // removal; what the sink writes to may go away as soon as this returns.
    const int own = int(callsOnThisThread.count(entry.get()));
    while (entry->active > own)
        state().idle.wait(&state().mutex);
}

void Log::setConsoleEnabled(bool on)
{
    QMutexLocker lock(&state().mutex);
    state().console = on;
}
