// The journeys' ground when a part of it does not come up or stops
// answering: the journey fails within its own time, naming that part, instead
// of waiting until the test runner ends it without a word.
#include "JourneyApp.h"
#include "harness/LocalWorld.h"
#include "harness/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using journeys::JourneyApp;

namespace {

// The journey's clock for one test, lifted again at its end.
struct JourneyClock {
    explicit JourneyClock(int ms) { JourneyApp::startJourney(QDeadlineTimer(ms)); }
    ~JourneyClock() { JourneyApp::stopJourney(); }
};

bool writeProgram(const QString& path, const QByteArray& script)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n" + script + '\n');
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// One server of the world (the last one started, after three groups of
// others, the first of them slow to come up) never comes up: the world's
// start ends within its bound, all its groups told, and names that server.
TEST(JourneyGround, AWorldWhoseServerDoesNotComeUpFailsInTimeNamingIt)
{
    QTemporaryDir programs;
    ASSERT_TRUE(programs.isValid());
    const QString silent = QStringLiteral("tolvana-fake-imserver");
    const QString slow = QStringLiteral("tolvana-fake-geocoder");
    const QDir bundle(testsupport::LocalWorld::bundleDir());
    for (const QFileInfo& program : bundle.entryInfoList(QDir::Files))
        if (program.fileName() != silent && program.fileName() != slow)
            ASSERT_TRUE(QFile::link(program.absoluteFilePath(), programs.filePath(program.fileName())));
    ASSERT_TRUE(writeProgram(programs.filePath(silent), "exec sleep 600"));
    // A server that takes its time before it starts (a busy machine's first start).
    ASSERT_TRUE(
        writeProgram(programs.filePath(slow), "sleep 10\nexec '" + bundle.filePath(slow).toUtf8() + "' \"$@\""));

    constexpr int kBoundMs = 60000;
    testsupport::LocalWorld world;
    world.setProgramsDir(programs.path());
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(world.start(kBoundMs));
    const qint64 ms = took.elapsed();
    std::cout << "the world's start failed after " << ms << " ms" << std::endl;
    EXPECT_LT(ms, kBoundMs) << "the start outlasted its bound";
    EXPECT_TRUE(world.error().contains(QStringLiteral("im did not start within the world's")))
        << world.error().toStdString();
}

// A program that never brings its driver up fails its start within the
// journey's time, named.
TEST(JourneyGround, AProgramThatNeverBringsUpItsDriverFailsInTimeNamingIt)
{
    QTemporaryDir home;
    JourneyApp app(QStringLiteral("silent-program"), {}, home.path());
    app.setLauncher({ QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec sleep 600") });
    const JourneyClock clock(6000);
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(app.start());
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_TRUE(app.error().contains(QStringLiteral("Sparrowtalk4i (silent-program) did not bring up its driver")))
        << app.error().toStdString();
    EXPECT_TRUE(JourneyApp::journeyRanOut());
}

// A program whose driver stops answering: the step waiting on it ends with
// the journey's time, and every step after it fails at once, each saying so.
TEST(JourneyGround, AProgramThatStopsAnsweringFailsEachStepWithinTheJourneysTime)
{
    QTemporaryDir home;
    JourneyApp app(QStringLiteral("mute-driver"), {}, home.path());
    // A driver that takes the connection and never answers.
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(app.driverSocket())) << mute.errorString().toStdString();
    std::vector<std::unique_ptr<QLocalSocket>> held;
    QObject::connect(&mute, &QLocalServer::newConnection, &mute, [&] {
        while (QLocalSocket* s = mute.nextPendingConnection())
            held.emplace_back(s);
    });
    app.setLauncher({ QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec sleep 600") });
    const JourneyClock clock(8000);
    ASSERT_TRUE(app.start()) << app.error().toStdString();

    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(app.waitFor(QStringLiteral("login.emailField")));
    EXPECT_LT(took.elapsed(), 12000);
    EXPECT_TRUE(app.error().contains(QStringLiteral("the journey's")))
        << "the failure says the time ran out: " << app.error().toStdString();
    EXPECT_TRUE(app.error().contains(QStringLiteral("mute-driver"))) << app.error().toStdString();
    took.restart();
    EXPECT_FALSE(app.tap(QStringLiteral("login.loginButton")));
    EXPECT_FALSE(testsupport::runUntil([] { return false; }, JourneyApp::kWaitMs));
    EXPECT_LT(took.elapsed(), 1000) << "a step after the journey's end waited";
    std::cout << "the step after the end failed after " << took.elapsed() << " ms: " << app.error().toStdString()
              << std::endl;
}

// A HUD over the button for a moment (a check mark after a save): the tap
// waits for it to go, as a person does, then taps.
TEST(JourneyGround, ATapOnAButtonUnderAPassingHudWaitsForItToGo)
{
    QTemporaryDir home;
    JourneyApp app(QStringLiteral("hud-over-button"), {}, home.path());
    // A driver whose first click finds the button covered by the HUD.
    QLocalServer driver;
    ASSERT_TRUE(driver.listen(app.driverSocket())) << driver.errorString().toStdString();
    std::vector<std::unique_ptr<QLocalSocket>> held;
    QStringList asked;
    int clicks = 0;
    QObject::connect(&driver, &QLocalServer::newConnection, &driver, [&] {
        while (QLocalSocket* s = driver.nextPendingConnection()) {
            held.emplace_back(s);
            QObject::connect(s, &QLocalSocket::readyRead, s, [&, s] {
                while (s->canReadLine()) {
                    QJsonObject request = QJsonDocument::fromJson(s->readLine()).object();
                    const QString op = request.value("op").toString();
                    asked << op + (request.value("gone").toBool() ? " gone " : " ") + request.value("name").toString();
                    QJsonObject answer { { "id", request.value("id") }, { "ok", true } };
                    if (op == "click" && clicks++ == 0)
                        answer = { { "id", request.value("id") }, { "ok", false },
                            { "error", "navBackButton is covered by progressHUD" } };
                    s->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
                }
            });
        }
    });
    app.setLauncher({ QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec sleep 600") });
    const JourneyClock clock(20000);
    ASSERT_TRUE(app.start()) << app.error().toStdString();
    EXPECT_TRUE(app.tap(QStringLiteral("navBackButton"))) << app.error().toStdString();
    EXPECT_EQ(asked,
        QStringList({ "wait navBackButton", "click navBackButton", "wait gone progressHUD", "wait navBackButton",
            "click navBackButton" }));
}
