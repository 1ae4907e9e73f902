#include "harness/TestSupport.h"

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
