#pragma once
// Console logging. Lines start with the component's bracketed tag, e.g.
// "【IMCORE-TCP】connected". Secrets are logged only through redact(), which
// prints their length and never their content. Safe from any thread.
//
// Debug lines are dropped (for the console and every sink) unless the setting
// "log.debug" is true or setDebugEnabled(true) was called; callers that build
// a costly debug line ask isDebugEnabled() first.
#include <QString>
#include <functional>

class Log {
public:
    enum class Level { Debug, Info, Warning, Error };
    using Sink = std::function<void(Level, const QString&)>;

    static void debug(const QString& line);
    static void info(const QString& line);
    static void warn(const QString& line);
    static void error(const QString& line);
    static void write(Level level, const QString& line);

    // "<N chars>": the only form in which a token, password or key may appear in a log.
    static QString redact(const QString& secret);
    static QString redact(const QByteArray& secret);
    // Whether a text is an e-mail address and nothing else.
    static bool isAddress(const QString& text);
    // An id as it is; an e-mail address found where an id belongs (a user not
    // yet given one), by its length, as personal data is logged.
    static QString id(const QString& id);

    // Extra receivers of every line (tests capture the log with it), called on
    // the thread that logs. Returns a handle for removeSink, which returns only
    // once no other thread is still inside the sink.
    static int addSink(Sink sink);
    static void removeSink(int handle);
    // Whether lines also go to the console (on by default).
    static void setConsoleEnabled(bool on);

    static bool isDebugEnabled();
    static void setDebugEnabled(bool on);
};
