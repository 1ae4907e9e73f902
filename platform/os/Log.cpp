#include "Log.h"

#include "Config.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <cstdio>
#include <atomic>
#include <map>

namespace {
struct LogState {
    QMutex mutex;
    std::map<int, Log::Sink> sinks;
    int next = 1;
    bool console = true;
};
LogState& state()
{
    static LogState s;
    return s;
}

// -1 until the setting was read.
std::atomic<int> debugEnabled{-1};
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

void Log::debug(const QString& line) { write(Level::Debug, line); }
void Log::info(const QString& line) { write(Level::Info, line); }
void Log::warn(const QString& line) { write(Level::Warning, line); }
void Log::error(const QString& line) { write(Level::Error, line); }

void Log::write(Level level, const QString& line)
{
    if (level == Level::Debug && !isDebugEnabled())
        return;
    std::map<int, Sink> sinks;
    bool console;
    {
        QMutexLocker lock(&state().mutex);
        sinks = state().sinks;
        console = state().console;
    }
    if (console) {
        const QByteArray bytes = line.toUtf8();
        std::fprintf(stderr, "%s\n", bytes.constData());
    }
    for (auto& [handle, sink] : sinks)
        sink(level, line);
}

QString Log::redact(const QString& secret) { return QStringLiteral("<%1 chars>").arg(secret.size()); }
QString Log::redact(const QByteArray& secret) { return QStringLiteral("<%1 bytes>").arg(secret.size()); }

bool Log::isAddress(const QString& text)
{
    // Local part, "@", and a domain with a dot; none of the characters that
    // would make it part of a larger text such as JSON.
    static const QRegularExpression address(
        QStringLiteral(R"(^[^@\s"'{}\[\]:,<>()]+@[^@\s"'{}\[\]:,<>()]+\.[^@\s"'{}\[\]:,<>()]+$)"));
    return address.match(text).hasMatch();
}

QString Log::id(const QString& id) { return isAddress(id) ? redact(id) : id; }

int Log::addSink(Sink sink)
{
    QMutexLocker lock(&state().mutex);
    const int handle = state().next++;
    state().sinks.emplace(handle, std::move(sink));
    return handle;
}

void Log::removeSink(int handle)
{
    QMutexLocker lock(&state().mutex);
    state().sinks.erase(handle);
}

void Log::setConsoleEnabled(bool on)
{
    QMutexLocker lock(&state().mutex);
    state().console = on;
}
