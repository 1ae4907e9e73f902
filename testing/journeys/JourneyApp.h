#pragma once
// The real Sparrowtalk4i of the bundle, started offscreen on a local world and
// driven only through its widgets, over the UI-testing service's socket
// (ui/UiDriver.h). Every wait is bounded and runs the event loop; each step
// can save the window as build/screenshots/journey-<journey>-NN-<step>.png.
#include <QDeadlineTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace journeys {

class JourneyApp {
public:
    // Waits long enough for a screen to come up under a parallel test run.
    static constexpr int kWaitMs = 45000;
    // A journey's whole time, its world's start included: every wait of the
    // journey (the driver's and the test's own) ends by then, so that a
    // journey whose world or programs do not come up or answer fails within
    // it, saying what it waited for, instead of being ended without a word by
    // the test runner (scripts/test gives a test 300 s), with room left for
    // ending its programs and its world.
    static constexpr int kJourneyMs = 240000;
    // Starts the journey's clock: its time runs out at `end`. stopJourney()
    // lifts the bound.
    static void startJourney(const QDeadlineTimer& end);
    static void stopJourney();
    // Whether the journey's time ran out.
    static bool journeyRanOut();
    // Ends the programs side by side, as the system ends them at its shutdown
    // (SIGTERM to all, then SIGKILL to those still there after waitMs).
    static void stopAll(const std::vector<JourneyApp*>& apps, int waitMs);

    // `journey` names the screenshots; the app keeps its data in `home`.
    JourneyApp(const QString& journey, const QString& configPath, const QString& home);
    ~JourneyApp();
    JourneyApp(const JourneyApp&) = delete;
    JourneyApp& operator=(const JourneyApp&) = delete;

    // The session bus the program's desktop is on (a private bus of the
    // test's); without one, the test main's, where nothing listens.
    void setSessionBus(const QString& address) { sessionBus_ = address; }

    // Started by this command (scripts/run) instead of directly: the command
    // starts the program with the configuration it gives it, so an empty
    // configuration path passes none; stop() ends the command.
    void setLauncher(const QStringList& command) { launcher_ = command; }
    // The process of the program, or of its launcher; 0 while none runs.
    qint64 processId() const { return process_.processId(); }

    // Starts the program and connects to its driver; false with error() when
    // either does not happen in time.
    bool start();
    // Ends the program as the system would (SIGTERM), waiting for its exit.
    bool stop();
    // The name this program's screenshots and failures go by.
    QString journey() const { return journey_; }
    // The socket the program's driver listens on, once started.
    QString driverSocket() const;
    // Ends the program at once, as a phone's system ends an app it needs
    // room for: nothing it would say on its way out is said.
    void kill();

    // The driver's requests (see ui/UiDriver.h). Each is true when the driver
    // answered ok; otherwise error() says why, with the visible widgets.
    bool waitFor(const QString& name, int timeoutMs = kWaitMs, const QString& within = {});
    bool waitGone(const QString& name, int timeoutMs = kWaitMs);
    bool tap(const QString& name, const QString& within = {});
    // Taps the entry `item` (an action's name) of the open menu `menu`.
    bool tapMenuItem(const QString& menu, const QString& item);
    // Taps the row, or the part drawn in it by that name (ui/DrawnRows.h);
    // with holdMs, presses it that long first (a long press).
    bool tapRow(const QString& name, int row, const QString& part = {}, int holdMs = 0);
    // Presses the widget for holdMs, then lifts (holding a hold-to-talk key).
    bool hold(const QString& name, int holdMs);
    // Waits until a row of the list holds a text and parts for which accept
    // holds: that row's index, or -1 with error().
    using RowTest = std::function<bool(const QString& text, const QStringList& parts)>;
    int waitForRow(const QString& name, const RowTest& accept, int timeoutMs = kWaitMs);
    // How many rows of the list hold the part now.
    int rowsWithPart(const QString& name, const QString& part);
    bool type(const QString& name, const QString& text, bool clear = true);
    bool key(const QString& name, const QString& key);
    // Drags from the widget's centre dx points to the side (turns a page)
    // and dy points down (up when negative).
    bool swipe(const QString& name, int dx, int dy = 0);
    // Turns the mouse wheel over the widget's centre, towards the person (the
    // page goes down) by that many notches, away when negative.
    bool wheel(const QString& name, int notches);
    // The widget's state (found, visible, enabled, text, rows, ...); empty when
    // the driver did not answer.
    QJsonObject find(const QString& name, const QString& within = {});
    QString text(const QString& name, const QString& within = {});
    // Waits until the widget shows a text for which `accept` holds.
    bool waitForText(const QString& name, const std::function<bool(const QString&)>& accept, int timeoutMs = kWaitMs);
    // Waits until the widget shows `text`, looked for by the program itself:
    // a text shown only a moment (a toast's) is seen however busy the machine.
    bool waitUntilShows(const QString& name, const QString& text, int timeoutMs = kWaitMs);
    // Every text the window shows now, with its room (ui/UiDriver.h "texts");
    // empty with error() when the driver did not answer.
    QJsonArray texts();
    // Whether the program answers its driver within withinMs: one that does
    // not is frozen, whatever its window still shows.
    bool answers(int withinMs = 1000);
    // The window's title (the desktop's title bar and task list show it).
    QString windowTitle();
    // Where the window is on the screen, and its size.
    QRect windowGeometry();
    // The program's command line arguments, for the next start.
    void setArguments(const QStringList& arguments) { arguments_ = arguments; }
    // An X display to show the program on (a private one of the test's)
    // instead of the offscreen platform, for the next start.
    void setDisplay(const QString& display) { display_ = display; }
    // A variable of the program's environment, for the next start.
    void setEnvironment(const QString& name, const QString& value) { environment_.insert(name, value); }
    // The named scroll areas of the window that scroll sideways now; empty
    // with error() when the driver did not answer.
    QStringList sideways();
    // Saves the window as the journey's next step.
    bool shot(const QString& step);
    // The picture the last step saved.
    QString lastShot() const { return lastShot_; }
    // The window as it looks now, saved as no step (null with error() when
    // the driver did not answer): for waiting until something is drawn.
    QImage look();

    // What the program tried to reach off loopback, a line each (connections,
    // datagrams, name look-ups; testing/outsidelog): empty when nothing.
    QStringList outsideAttempts() const;

    QString error() const { return error_; }
    // What the program printed so far (its log goes to standard error).
    QString output();

private:
    QJsonObject call(QJsonObject request, int timeoutMs, bool slack = true);
    bool ok(const QJsonObject& answer, const QString& what);
    QString visibleNames();
    // Waits for the widget to be shown and enabled, then sends `request` to
    // it; a widget hidden for a moment between the two (`hidden` tells by the
    // error) is waited for again, up to three tries; the request itself is
    // answered within `answerMs`.
    bool whenReady(const QString& name, const QString& within, const QJsonObject& request,
        const std::function<bool(const QString& error)>& hidden, const QString& doing, int answerMs = 5000);

    QString journey_;
    QString sessionBus_;
    QString configPath_;
    QString home_;
    QStringList launcher_;
    QStringList arguments_;
    QString display_;
    QProcessEnvironment environment_;
    QTemporaryDir socketDir_;
    QProcess process_;
    QLocalSocket socket_;
    QByteArray output_;
    QString error_;
    int nextId_ = 1;
    int step_ = 0;
    QString lastShot_;
};

} // namespace journeys
