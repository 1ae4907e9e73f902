#include "JourneyApp.h"

#include "harness/TestPaths.h"
#include "harness/TestSupport.h"
#include "harness/WaitDeadline.h"
#include "world/ProcessTies.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <optional>

namespace journeys {

namespace {

constexpr int kStartMs = 60000;
// The driver answers within its own wait; this is the slack for a busy machine.
constexpr int kAnswerSlackMs = 15000;
// Near the journey's end the driver's own waits end this much earlier, so
// that its answer (what it found, what is shown) still comes back in time.
constexpr qint64 kLastWordMs = 5000;
// A key typed, as a person types: the program takes each key before the next.
constexpr int kKeystrokeMs = 200;

std::optional<QDeadlineTimer> journeyEnd;

// What is left of the journey's time, in milliseconds; -1 without a bound.
qint64 journeyLeftMs()
{
    return journeyEnd ? journeyEnd->remainingTime() : -1;
}

QString journeyRanOutText()
{
    return QStringLiteral("the journey's time ran out");
}

} // namespace

void JourneyApp::startJourney(const QDeadlineTimer& end)
{
    journeyEnd = end;
    testsupport::setWaitDeadline(end);
}

void JourneyApp::stopJourney()
{
    journeyEnd.reset();
    testsupport::setWaitDeadline(std::nullopt);
}

bool JourneyApp::journeyRanOut()
{
    return testsupport::waitDeadlinePassed();
}

void JourneyApp::stopAll(const std::vector<JourneyApp*>& apps, int waitMs)
{
    for (JourneyApp* app : apps) {
        app->socket_.abort();
        if (app->process_.state() != QProcess::NotRunning)
            app->process_.terminate();
    }
    const QDeadlineTimer end(waitMs);
    for (JourneyApp* app : apps) {
        if (app->process_.state() != QProcess::NotRunning)
            app->process_.waitForFinished(int(qMax<qint64>(1, end.remainingTime())));
    }
    for (JourneyApp* app : apps) {
        if (app->process_.state() != QProcess::NotRunning) {
            app->process_.kill();
            app->process_.waitForFinished(5000);
        }
    }
}

QString JourneyApp::driverSocket() const
{
    return socketDir_.filePath(QStringLiteral("driver"));
}

JourneyApp::JourneyApp(const QString& journey, const QString& configPath, const QString& home)
    : journey_(journey)
    , configPath_(configPath)
    , home_(home)
{
}

JourneyApp::~JourneyApp()
{
    stop();
}

bool JourneyApp::start()
{
    if (!socketDir_.isValid()) {
        error_ = QStringLiteral("no folder for the driver's socket");
        return false;
    }
    // The pictures of an earlier run of this journey would mix with this run's.
    QDir shots(testpaths::inBuild(QStringLiteral("screenshots")));
    for (const QString& old : shots.entryList({ QStringLiteral("journey-%1-*.png").arg(journey_) }, QDir::Files))
        shots.remove(old);
    const QString socketPath = driverSocket();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display_.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display_);
        // Two reports of libraries we do not own that only a display brings
        // out, so the sanitized suite leaves them unchecked there: the X
        // keyboard library copies names out of the server's replies with
        // strndup from buffers without a terminating zero (an overflow under
        // whole-string checks), and the web engine's page on the X platform
        // frees an object through a base of another size when it closes.
        // The whole stacks the journeys keep of every allocation make the web
        // engine on a display too slow to answer; a display's program keeps
        // the fast ones.
        if (env.contains(QStringLiteral("ASAN_OPTIONS")))
            env.insert(QStringLiteral("ASAN_OPTIONS"),
                env.value(QStringLiteral("ASAN_OPTIONS"))
                    + QStringLiteral(":strict_string_checks=0:new_delete_type_mismatch=0:fast_unwind_on_malloc=1"));
    }
    if (configPath_.isEmpty())
        env.remove(QStringLiteral("TOLVANA_CONFIG"));
    else
        env.insert(QStringLiteral("TOLVANA_CONFIG"), configPath_);
    env.insert(QStringLiteral("TOLVANA_HOME"), home_);
    env.insert(environment_);
    env.insert(QStringLiteral("TOLVANA_DRIVER_SOCKET"), socketPath);
    if (!sessionBus_.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionBus_);
    // The test main turns the web engine's sandbox off for the tests' own
    // pages; the program is started as a person starts it, without that.
    env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    QStringList engineFlags = env.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")).split(QLatin1Char(' '));
    engineFlags.removeAll(QStringLiteral("--no-sandbox"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), engineFlags.join(QLatin1Char(' ')));
    // Every attempt to reach a host off loopback is noted, in a sanitized
    // program too: its sanitizer is linked into it, so the note may be
    // preloaded beside it.
    env.insert(QStringLiteral("LD_PRELOAD"), testpaths::inBuild(QStringLiteral(TOLVANA_OUTSIDE_LOG_LIBRARY)));
    env.insert(QStringLiteral("TOLVANA_OUTSIDE_LOG"), socketDir_.filePath(QStringLiteral("outside.log")));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&process_, &QProcess::readyRead, &process_, [this] { output_ += process_.readAll(); });
    // The program ends with the test, should the test die first.
    world::tieToThisProcess(process_);
    if (launcher_.isEmpty())
        process_.start(testpaths::inBuild(QStringLiteral("bin/Sparrowtalk4i")), arguments_);
    else
        process_.start(launcher_.first(), launcher_.mid(1));
    if (!process_.waitForStarted(kStartMs)) {
        error_ = QStringLiteral("Sparrowtalk4i did not start: ") + process_.errorString();
        return false;
    }
    // The driver listens once the window is shown: try until it answers.
    const bool connected = testsupport::runUntil(
        [&] {
            if (process_.state() == QProcess::NotRunning)
                return true;
            if (socket_.state() == QLocalSocket::UnconnectedState)
                socket_.connectToServer(socketPath);
            return socket_.state() == QLocalSocket::ConnectedState;
        },
        kStartMs);
    if (!connected || socket_.state() != QLocalSocket::ConnectedState) {
        const QString why = process_.state() == QProcess::NotRunning
            ? QStringLiteral("ended (exit code %1) before its driver came up").arg(process_.exitCode())
            : journeyRanOut() ? QStringLiteral("did not bring up its driver before %1").arg(journeyRanOutText())
                              : QStringLiteral("did not bring up its driver within %1 s").arg(kStartMs / 1000);
        error_ = QStringLiteral("Sparrowtalk4i (%1) %2 (no driver at %3); the program said:\n%4")
                     .arg(journey_, why, socketPath, output().right(4000));
        return false;
    }
    return true;
}

bool JourneyApp::stop()
{
    socket_.abort();
    if (process_.state() == QProcess::NotRunning)
        return true;
    world::endProcess(process_, 20000);
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

void JourneyApp::kill()
{
    socket_.abort();
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished(5000);
}

QStringList JourneyApp::outsideAttempts() const
{
    QFile log(socketDir_.filePath(QStringLiteral("outside.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString JourneyApp::output()
{
    output_ += process_.readAll();
    return QString::fromUtf8(output_);
}

QJsonObject JourneyApp::call(QJsonObject request, int timeoutMs, bool slack)
{
    if (socket_.state() != QLocalSocket::ConnectedState)
        return { { QStringLiteral("ok"), false },
            { QStringLiteral("error"), QStringLiteral("the driver of %1 is not connected").arg(journey_) } };
    if (journeyRanOut())
        return { { QStringLiteral("ok"), false }, { QStringLiteral("error"), journeyRanOutText() } };
    // The driver's own wait ends before the journey does, with its answer.
    const qint64 left = journeyLeftMs();
    if (left >= 0 && request.contains(QStringLiteral("timeoutMs")))
        request.insert(QStringLiteral("timeoutMs"),
            int(qBound(qint64(0), left - kLastWordMs, qint64(request.value(QStringLiteral("timeoutMs")).toInt()))));
    const int id = nextId_++;
    request.insert(QStringLiteral("id"), id);
    socket_.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    QJsonObject answer;
    const bool answered = testsupport::runUntil(
        [&] {
            while (socket_.canReadLine()) {
                const QJsonObject line = QJsonDocument::fromJson(socket_.readLine()).object();
                if (line.value(QStringLiteral("id")).toInt() == id) {
                    answer = line;
                    return true;
                }
            }
            return socket_.state() != QLocalSocket::ConnectedState;
        },
        timeoutMs + (slack ? kAnswerSlackMs : 0));
    if (!answered || answer.isEmpty()) {
        const QString op = request.value(QStringLiteral("op")).toString();
        QString why;
        if (process_.state() == QProcess::NotRunning)
            why = QStringLiteral("the program %1 ended").arg(journey_);
        else if (journeyRanOut())
            why = QStringLiteral("%1 before the driver of %2 answered \"%3\"").arg(journeyRanOutText(), journey_, op);
        else
            why = QStringLiteral("the driver of %1 did not answer \"%2\" within %3 ms")
                      .arg(journey_, op)
                      .arg(timeoutMs + (slack ? kAnswerSlackMs : 0));
        return { { QStringLiteral("ok"), false }, { QStringLiteral("error"), why } };
    }
    return answer;
}

QString JourneyApp::visibleNames()
{
    QStringList names;
    for (const QJsonValue& w :
        call({ { QStringLiteral("op"), QStringLiteral("list") } }, 5000).value(QStringLiteral("widgets")).toArray()) {
        const QJsonObject o = w.toObject();
        const QString text = o.value(QStringLiteral("text")).toString().simplified().left(30);
        names << o.value(QStringLiteral("name")).toString()
                + (text.isEmpty() ? QString() : QStringLiteral(" \"") + text + QLatin1Char('"'));
    }
    return names.join(QStringLiteral(", "));
}

bool JourneyApp::ok(const QJsonObject& answer, const QString& what)
{
    if (answer.value(QStringLiteral("ok")).toBool())
        return true;
    error_ = what + QStringLiteral(": ") + answer.value(QStringLiteral("error")).toString()
        + QStringLiteral("\nshown: ") + visibleNames();
    return false;
}

bool JourneyApp::waitFor(const QString& name, int timeoutMs, const QString& within)
{
    return ok(call({ { QStringLiteral("op"), QStringLiteral("wait") }, { QStringLiteral("name"), name },
                       { QStringLiteral("within"), within }, { QStringLiteral("timeoutMs"), timeoutMs } },
                  timeoutMs),
        QStringLiteral("waiting for ") + name);
}

bool JourneyApp::waitUntilShows(const QString& name, const QString& text, int timeoutMs)
{
    return ok(call({ { QStringLiteral("op"), QStringLiteral("wait") }, { QStringLiteral("name"), name },
                       { QStringLiteral("text"), text }, { QStringLiteral("timeoutMs"), timeoutMs } },
                  timeoutMs),
        QStringLiteral("waiting for ") + name + QStringLiteral(" to show \"") + text + QLatin1Char('"'));
}

bool JourneyApp::waitGone(const QString& name, int timeoutMs)
{
    return ok(call({ { QStringLiteral("op"), QStringLiteral("wait") }, { QStringLiteral("name"), name },
                       { QStringLiteral("gone"), true }, { QStringLiteral("timeoutMs"), timeoutMs } },
                  timeoutMs),
        QStringLiteral("waiting for ") + name + QStringLiteral(" to go"));
}

bool JourneyApp::whenReady(const QString& name, const QString& within, const QJsonObject& request,
    const std::function<bool(const QString& error)>& hidden, const QString& doing, int answerMs)
{
    // Something over the widget for a moment (a HUD, a toast) is waited
    // out, as a person waits for it to go before tapping.
    static const QRegularExpression covered(QStringLiteral(" is covered by (\\S+)$"));
    for (int attempt = 0;; ++attempt) {
        if (!ok(call({ { QStringLiteral("op"), QStringLiteral("wait") }, { QStringLiteral("name"), name },
                         { QStringLiteral("within"), within }, { QStringLiteral("enabled"), true },
                         { QStringLiteral("timeoutMs"), kWaitMs } },
                    kWaitMs),
                QStringLiteral("waiting for ") + name + QStringLiteral(" to be ready for ") + doing))
            return false;
        const QJsonObject answer = call(request, answerMs);
        const QString error = answer.value(QStringLiteral("error")).toString();
        const QRegularExpressionMatch cover = covered.match(error);
        if (answer.value(QStringLiteral("ok")).toBool() || (!hidden(error) && !cover.hasMatch()) || attempt == 2)
            return ok(answer, doing + QLatin1Char(' ') + name);
        if (cover.hasMatch() && !waitGone(cover.captured(1)))
            return ok(answer, doing + QLatin1Char(' ') + name);
    }
}

bool JourneyApp::tap(const QString& name, const QString& within)
{
    // A person taps what is shown and ready, and looks again at a screen laid
    // out anew between the wait and the tap.
    return whenReady(
        name, within,
        { { QStringLiteral("op"), QStringLiteral("click") }, { QStringLiteral("name"), name },
            { QStringLiteral("within"), within } },
        [](const QString& error) {
            return error.endsWith(QStringLiteral(" is not visible"))
                || error.startsWith(QStringLiteral("no widget named"));
        },
        QStringLiteral("tapping"));
}

bool JourneyApp::tapMenuItem(const QString& menu, const QString& item)
{
    return waitFor(menu)
        && ok(call({ { QStringLiteral("op"), QStringLiteral("click") }, { QStringLiteral("name"), item } }, 5000),
            QStringLiteral("tapping ") + item + QStringLiteral(" of ") + menu);
}

bool JourneyApp::tapRow(const QString& name, int row, const QString& part, int holdMs)
{
    // A list fills after it shows: wait for the row as well.
    if (!waitFor(name))
        return false;
    if (!testsupport::runUntil(
            [&] { return find(name).value(QStringLiteral("rows")).toArray().size() > row; }, kWaitMs)) {
        error_ = QStringLiteral("%1 never had a row %2\nshown: %3").arg(name).arg(row).arg(visibleNames());
        return false;
    }
    QJsonObject request { { QStringLiteral("op"), QStringLiteral("click") }, { QStringLiteral("name"), name },
        { QStringLiteral("row"), row } };
    if (!part.isEmpty())
        request.insert(QStringLiteral("part"), part);
    if (holdMs > 0)
        request.insert(QStringLiteral("holdMs"), holdMs);
    return ok(call(request, 5000 + holdMs), QStringLiteral("tapping row %1 of %2 %3").arg(row).arg(name, part));
}

bool JourneyApp::hold(const QString& name, int holdMs)
{
    return waitFor(name)
        && ok(call({ { QStringLiteral("op"), QStringLiteral("click") }, { QStringLiteral("name"), name },
                       { QStringLiteral("holdMs"), holdMs } },
                  5000 + holdMs),
            QStringLiteral("holding ") + name);
}

namespace {

QStringList partsOf(const QJsonObject& state, int row)
{
    QStringList names;
    for (const QJsonValue& part : state.value(QStringLiteral("parts")).toArray().at(row).toArray())
        names << part.toString();
    return names;
}

} // namespace

int JourneyApp::waitForRow(const QString& name, const RowTest& accept, int timeoutMs)
{
    int found = -1;
    QJsonArray last;
    testsupport::runUntil(
        [&] {
            const QJsonObject state = find(name);
            last = state.value(QStringLiteral("rows")).toArray();
            for (int row = 0; row < last.size() && found < 0; ++row) {
                if (accept(last.at(row).toString(), partsOf(state, row)))
                    found = row;
            }
            return found >= 0;
        },
        timeoutMs);
    if (found < 0) {
        error_ = QStringLiteral("no row of %1 is the one waited for; its rows: %2\nshown: %3")
                     .arg(name, QString::fromUtf8(QJsonDocument(last).toJson(QJsonDocument::Compact)), visibleNames());
    }
    return found;
}

int JourneyApp::rowsWithPart(const QString& name, const QString& part)
{
    const QJsonObject state = find(name);
    int count = 0;
    for (int row = 0; row < state.value(QStringLiteral("rows")).toArray().size(); ++row)
        count += partsOf(state, row).contains(part) ? 1 : 0;
    return count;
}

bool JourneyApp::type(const QString& name, const QString& text, bool clear)
{
    // As for a tap: a field hidden for a moment is waited for again.
    return whenReady(
        name, {},
        { { QStringLiteral("op"), QStringLiteral("type") }, { QStringLiteral("name"), name },
            { QStringLiteral("text"), text }, { QStringLiteral("clear"), clear } },
        [](const QString& error) { return error.endsWith(QLatin1String("cannot take text")); },
        QStringLiteral("typing into"), 5000 + kKeystrokeMs * int(text.size()));
}

bool JourneyApp::key(const QString& name, const QString& keyName)
{
    return ok(call({ { QStringLiteral("op"), QStringLiteral("key") }, { QStringLiteral("name"), name },
                       { QStringLiteral("key"), keyName } },
                  5000),
        QStringLiteral("pressing ") + keyName);
}

bool JourneyApp::swipe(const QString& name, int dx, int dy)
{
    return ok(call({ { QStringLiteral("op"), QStringLiteral("swipe") }, { QStringLiteral("name"), name },
                       { QStringLiteral("dx"), dx }, { QStringLiteral("dy"), dy } },
                  5000),
        QStringLiteral("swiping ") + name);
}

bool JourneyApp::wheel(const QString& name, int notches)
{
    return ok(call({ { QStringLiteral("op"), QStringLiteral("wheel") }, { QStringLiteral("name"), name },
                       { QStringLiteral("notches"), notches } },
                  5000),
        QStringLiteral("turning the wheel over ") + name);
}

QJsonObject JourneyApp::find(const QString& name, const QString& within)
{
    const QJsonObject answer = call({ { QStringLiteral("op"), QStringLiteral("find") },
                                        { QStringLiteral("name"), name }, { QStringLiteral("within"), within } },
        5000);
    return answer.value(QStringLiteral("ok")).toBool() ? answer : QJsonObject();
}

bool JourneyApp::answers(int withinMs)
{
    const QJsonObject answer = call({ { QStringLiteral("op"), QStringLiteral("find") },
                                        { QStringLiteral("name"), QStringLiteral("nobody.answers") } },
        withinMs, false);
    if (answer.contains(QStringLiteral("id")))
        return true;
    error_ = QStringLiteral("the program did not answer within %1 ms").arg(withinMs);
    return false;
}

QString JourneyApp::text(const QString& name, const QString& within)
{
    return find(name, within).value(QStringLiteral("text")).toString();
}

QJsonArray JourneyApp::texts()
{
    const QJsonObject answer = call({ { QStringLiteral("op"), QStringLiteral("texts") } }, 5000);
    if (!ok(answer, QStringLiteral("reading the window's texts")))
        return {};
    return answer.value(QStringLiteral("texts")).toArray();
}

QString JourneyApp::windowTitle()
{
    const QJsonObject answer = call({ { QStringLiteral("op"), QStringLiteral("texts") } }, 5000);
    return ok(answer, QStringLiteral("reading the window's title")) ? answer.value(QStringLiteral("title")).toString()
                                                                    : QString();
}

QRect JourneyApp::windowGeometry()
{
    const QJsonObject answer = call({ { QStringLiteral("op"), QStringLiteral("texts") } }, 5000);
    if (!ok(answer, QStringLiteral("reading the window's place")))
        return {};
    const QJsonArray at = answer.value(QStringLiteral("windowAt")).toArray();
    const QJsonArray size = answer.value(QStringLiteral("window")).toArray();
    return QRect(at.at(0).toInt(), at.at(1).toInt(), size.at(0).toInt(), size.at(1).toInt());
}

QStringList JourneyApp::sideways()
{
    const QJsonObject answer = call({ { QStringLiteral("op"), QStringLiteral("texts") } }, 5000);
    if (!ok(answer, QStringLiteral("reading the window's scroll areas")))
        return {};
    QStringList names;
    for (const QJsonValue& area : answer.value(QStringLiteral("sideways")).toArray())
        names << QStringLiteral("%1 (%2 points too wide)")
                     .arg(area[QStringLiteral("name")].toString())
                     .arg(area[QStringLiteral("overflow")].toInt());
    return names;
}

bool JourneyApp::waitForText(const QString& name, const std::function<bool(const QString&)>& accept, int timeoutMs)
{
    QString last;
    const bool shown = testsupport::runUntil(
        [&] {
            const QJsonObject state = find(name);
            last = state.value(QStringLiteral("text")).toString();
            return state.value(QStringLiteral("visible")).toBool() && accept(last);
        },
        timeoutMs);
    if (!shown)
        error_ = QStringLiteral("%1 shows \"%2\"\nshown: %3").arg(name, last, visibleNames());
    return shown;
}

QImage JourneyApp::look()
{
    const QString file = socketDir_.filePath(QStringLiteral("look.png"));
    QFile::remove(file);
    if (!ok(call({ { QStringLiteral("op"), QStringLiteral("screenshot") }, { QStringLiteral("path"), file } }, 10000),
            QStringLiteral("looking at the window")))
        return {};
    return QImage(file);
}

bool JourneyApp::shot(const QString& step)
{
    const QString file
        = QStringLiteral("journey-%1-%2-%3.png").arg(journey_).arg(++step_, 2, 10, QLatin1Char('0')).arg(step);
    lastShot_ = QDir(testpaths::inBuild(QStringLiteral("screenshots"))).filePath(file);
    return ok(
        call({ { QStringLiteral("op"), QStringLiteral("screenshot") }, { QStringLiteral("path"), lastShot_ } }, 10000),
        QStringLiteral("saving ") + file);
}

} // namespace journeys
