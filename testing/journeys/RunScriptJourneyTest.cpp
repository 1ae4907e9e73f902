// scripts/run as a person runs it, on a machine without a display or a
// keyring of its desktop: the script starts its local world, the app's own
// keyring on a private bus, Xvfb and the demo user's program, which logs in,
// makes a voice room and starts its live. During that call every UDP socket
// of the run (the media server's ICE and the bridge's forward of the room, the
// program's ICE, the world's other servers) is on loopback or the run's media
// address, none on the machine's LAN address or on every address; the nsenter
// command the script names enters the run's network, where the world's
// servers answer, which they do not in the machine's; and once the script is
// ended (SIGTERM) nothing it started is left.
//
// This program's network stands for the machine's: loopback and a LAN
// address beside it (when the system lets the program make one, as root in
// CI; else it is the machine's own network).
#include "JourneyFixture.h"
#include "MeetingSteps.h"
#include "OwnNetwork.h"
#include "harness/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

namespace {

// Before main, while the program has its one thread.
QString networkProblem;
const bool kInOwnNetwork = [] {
    return ownnetwork::enterLoopbackOnlyNetwork(&networkProblem)
        && ownnetwork::addInterface(QStringLiteral("tolvana-lan"), QStringLiteral("10.213.9.9"), &networkProblem);
}();

// The script's run has no world of this program's: the script starts one.
class RunScriptJourney : public journeys::Journey {
protected:
    static void SetUpTestSuite() { }
    static void TearDownTestSuite() { }
    void SetUp() override { ASSERT_TRUE(home_.isValid()); }
};

struct RunProcess {
    pid_t pid = 0;
    QString name;
};

QString statusField(pid_t pid, const QString& field)
{
    const QString status = QString::fromLatin1(testsupport::readFile(QStringLiteral("/proc/%1/status").arg(pid)));
    for (const QString& line : status.split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// The process `top` and every process below it.
std::vector<RunProcess> processesUnder(pid_t top)
{
    std::map<pid_t, pid_t> parents;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (number)
            parents[pid] = pid_t(statusField(pid, QStringLiteral("PPid")).toInt());
    }
    std::vector<RunProcess> found;
    for (const auto& [pid, parent] : parents) {
        for (pid_t up = pid; up > 1; up = parents.count(up) ? parents[up] : 0) {
            if (up == top) {
                found.push_back({ pid, statusField(pid, QStringLiteral("Name")) });
                break;
            }
        }
    }
    return found;
}

// The sockets a process holds, by inode.
QSet<quint64> socketsOf(pid_t pid)
{
    QSet<quint64> inodes;
    static const QRegularExpression socket(QStringLiteral("^socket:\\[(\\d+)\\]$"));
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System)) {
        const QRegularExpressionMatch m
            = socket.match(QFile::symLinkTarget(fds + QLatin1Char('/') + fd).section(QLatin1Char('/'), -1));
        if (m.hasMatch())
            inodes.insert(m.captured(1).toULongLong());
    }
    return inodes;
}

// A UDP socket of the run, with the program that holds it.
struct HeldSocket {
    QString program;
    ownnetwork::UdpSocket socket;
};

std::vector<HeldSocket> udpSocketsOfTheRun(pid_t top)
{
    const QList<ownnetwork::UdpSocket> table = ownnetwork::udpSockets(QStringLiteral("/proc/%1/net").arg(top));
    std::vector<HeldSocket> held;
    for (const RunProcess& p : processesUnder(top)) {
        const QSet<quint64> inodes = socketsOf(p.pid);
        for (const ownnetwork::UdpSocket& s : table)
            if (inodes.contains(s.inode))
                held.push_back({ p.name, s });
    }
    return held;
}

bool isLoopback(const QString& address)
{
    return address == QLatin1String("127.0.0.1") || address == QLatin1String("::1")
        || address == QLatin1String("::ffff:127.0.0.1");
}

} // namespace

TEST_F(RunScriptJourney, ACallUnderScriptsRunTakesPortsOnlyOnLoopbackAndTheMediaAddress)
{
    if (kInOwnNetwork)
        std::cout << "this test's network: loopback and the LAN address 10.213.9.9\n";
    else
        std::cout << "the machine's network (" << networkProblem.toStdString() << ")\n";
    // The tree's script, with its build and install steps done already: the
    // build folder is this one.
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString scripts = files.filePath(QStringLiteral("tree/scripts"));
    ASSERT_TRUE(QDir().mkpath(scripts));
    ASSERT_TRUE(QFile::copy(testpaths::inSource(QStringLiteral("scripts/run")), scripts + QStringLiteral("/run")));
    for (const char* step : { "install-deps", "build" })
        ASSERT_TRUE(testsupport::writeFile(scripts + QLatin1Char('/') + QLatin1String(step), "#!/usr/bin/env bash\n"));
    // No display and no keyring on the desktop (this program's session bus is
    // one where nothing listens); the secrets go to the keyring, not a file.
    qputenv("BUILD_DIR", testpaths::buildTree().toUtf8());
    qputenv("TOLVANA_KEYRING_PASSWORD", "journey keyring");
    for (const char* name :
        { "DISPLAY", "WAYLAND_DISPLAY", "TOLVANA_KEYCHAIN", "TOLVANA_RUN_NETWORK", "TOLVANA_CONFIG" })
        qunsetenv(name);
    app_ = std::make_unique<journeys::JourneyApp>(QStringLiteral("runscript"), QString(), files.filePath("home"));
    journeys::JourneyApp& app = *app_;
    app.setLauncher({ QStringLiteral("bash"), scripts + QStringLiteral("/run") });
    if (!startLoggedIn(app, journeys::kDemoEmail))
        return;
    const QString said = app.output();
    if (said.contains(QLatin1String("no network of its own for this run")))
        GTEST_SKIP() << "the system gives the run no network of its own: " << said.toStdString();
    ASSERT_TRUE(journeys::startVoiceRoomLive(app, QStringLiteral("Run room")));

    // The call holds: the media server's and the program's ICE have their
    // ports, and the bridge forwards the room to ffmpeg, for the live.
    const pid_t top = pid_t(app.processId());
    const auto held = [&](const QString& program, bool onLoopback) {
        for (const HeldSocket& h : udpSocketsOfTheRun(top))
            if (h.program == program && isLoopback(h.socket.address) == onLoopback)
                return true;
        return false;
    };
    const bool calling = testsupport::runUntil(
        [&] {
            return held(QStringLiteral("janus"), false) && held(QStringLiteral("Sparrowtalk4i"), false)
                && held(QStringLiteral("ffmpeg"), true) && held(QStringLiteral("janus"), true);
        },
        journeys::JourneyApp::kWaitMs);
    const std::vector<HeldSocket> sockets = udpSocketsOfTheRun(top);
    std::cout << "the run's UDP sockets during the call:\n";
    for (const HeldSocket& h : sockets)
        std::cout << "  " << h.program.toStdString() << " " << h.socket.address.toStdString() << ":" << h.socket.port
                  << "\n";
    ASSERT_TRUE(calling) << "no call's media";
    const QString ice = QLatin1String(ownnetwork::kIceAddress);
    const QSet<QString> allowed { QStringLiteral("127.0.0.1"), QStringLiteral("::1"),
        QStringLiteral("::ffff:127.0.0.1"), ice, QStringLiteral("::ffff:") + ice };
    for (const HeldSocket& h : sockets)
        EXPECT_TRUE(allowed.contains(h.socket.address))
            << h.program.toStdString() << " took a port on " << h.socket.address.toStdString();

    // The command the script names for another terminal enters the run's
    // network: the world's conference server answers there, and not here.
    const QRegularExpressionMatch enter
        = QRegularExpression(QStringLiteral("from another terminal: (nsenter [^<\n]+)<command>")).match(app.output());
    ASSERT_TRUE(enter.hasMatch()) << app.output().toStdString();
    QString config;
    for (const RunProcess& p : processesUnder(top)) {
        if (p.name != QLatin1String("Sparrowtalk4i"))
            continue;
        for (const QByteArray& variable :
            testsupport::readFile(QStringLiteral("/proc/%1/environ").arg(p.pid)).split('\0'))
            if (variable.startsWith("TOLVANA_CONFIG="))
                config = QString::fromUtf8(variable.mid(int(qstrlen("TOLVANA_CONFIG="))));
    }
    const QJsonObject settings = QJsonDocument::fromJson(testsupport::readFile(config)).object();
    const int port = QUrl(settings.value(QStringLiteral("conference.serverUrl")).toString()).port();
    ASSERT_GT(port, 0) << "no conference server in " << config.toStdString();
    QStringList command = enter.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    command << QStringLiteral("bash") << QStringLiteral("-c")
            << QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1 && ip -o addr").arg(port);
    QProcess entered;
    entered.start(command.takeFirst(), command);
    ASSERT_TRUE(entered.waitForFinished(10000));
    const QString addresses = QString::fromUtf8(entered.readAllStandardOutput());
    EXPECT_EQ(entered.exitCode(), 0) << "the world's server does not answer in the run's network: "
                                     << entered.readAllStandardError().toStdString();
    EXPECT_TRUE(addresses.contains(ice)) << addresses.toStdString();
    EXPECT_FALSE(addresses.contains(QLatin1String("10.213.9.9"))) << addresses.toStdString();
    QTcpSocket here;
    here.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    EXPECT_FALSE(here.waitForConnected(2000)) << "the world's server answers in the machine's network";

    // Ended as a person ends it (Ctrl-C, or the system's SIGTERM): nothing the
    // script started is left.
    const std::vector<RunProcess> started = processesUnder(top);
    app.stop();
    const auto left = [&] {
        QStringList names;
        for (const RunProcess& p : started)
            if (QFileInfo::exists(QStringLiteral("/proc/%1").arg(p.pid)))
                names << QStringLiteral("%1 (%2)").arg(p.name).arg(p.pid);
        return names;
    };
    EXPECT_TRUE(testsupport::runUntil([&] { return left().isEmpty(); }, 20000))
        << "left running: " << left().join(QStringLiteral(", ")).toStdString();
}
