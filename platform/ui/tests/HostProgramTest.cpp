#include "harness/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

TEST(HostProgram, StartsOffscreenAndExitsCleanlyOnSigterm)
{
    const QString program = qEnvironmentVariable("TOLVANA_BUNDLE") + QStringLiteral("/Sparrowtalk4i");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the host program is not part of this build";

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOLVANA_HOME"), testsupport::home());
    // A normal start: no UI-testing service.
    env.remove(QStringLiteral("TOLVANA_DRIVER_SOCKET"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    QObject::connect(&process, &QProcess::readyRead, [&] { output += process.readAll(); });
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(testsupport::runUntil([&] { return output.contains("started, window 390x844"); }, 20000))
        << output.constData();

    process.terminate();
    ASSERT_TRUE(testsupport::runUntil([&] { return process.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    output += process.readAll();
    EXPECT_TRUE(output.contains("exit 0")) << output.constData();
    EXPECT_FALSE(output.contains("[UI] driver")) << "nothing listens for a test driver in a normal start";
}

// The libraries of features the first screen does not show (video decoding,
// the live push) are opened when first used, not while the program starts.
TEST(HostProgram, ShowsItsFirstScreenWithoutTheMediaLibraries)
{
    const QString program = qEnvironmentVariable("TOLVANA_BUNDLE") + QStringLiteral("/Sparrowtalk4i");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the host program is not part of this build";

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOLVANA_HOME"), testsupport::home());
    env.remove(QStringLiteral("TOLVANA_DRIVER_SOCKET"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    QObject::connect(&process, &QProcess::readyRead, [&] { output += process.readAll(); });
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(testsupport::runUntil([&] { return output.contains("started, window 390x844"); }, 20000))
        << output.constData();

    QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    EXPECT_TRUE(loaded.contains("libQt6Widgets")) << "the maps list the program's libraries";
    for (const char* library : { "libavformat", "libavcodec", "libswscale", "librtmp", "libtolvana_rtmp",
             "libhost_live_push", "libhost_video_frame" })
        EXPECT_FALSE(loaded.contains(library)) << library << " is loaded before the first screen shows";

    process.terminate();
    ASSERT_TRUE(testsupport::runUntil([&] { return process.state() == QProcess::NotRunning; }, 20000));
}
