// Node fixtures end with the test program that started them, even one killed
// before it could stop them.
#include "harness/TestPaths.h"
#include "harness/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Whether the process still runs: a zombie (ended, not yet reaped by whoever
// adopted it) counts as ended.
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

} // namespace

TEST(FixtureProcesses, EndWithATestProgramThatIsKilled)
{
    for (const char* fixture : { "anvil", "solana" }) {
        QProcess probe;
        probe.start(testpaths::inBuild(QStringLiteral(TOLVANA_FIXTURE_PROBE)), { QString::fromLatin1(fixture) });
        ASSERT_TRUE(probe.waitForFinished(60000)) << fixture;
        ASSERT_EQ(probe.exitStatus(), QProcess::CrashExit)
            << fixture << ": " << probe.readAllStandardError().toStdString();
        bool ok = false;
        const qint64 node = probe.readAllStandardOutput().trimmed().toLongLong(&ok);
        ASSERT_TRUE(ok && node > 0) << fixture;
        EXPECT_TRUE(testsupport::runUntil([&] { return !running(node); }, 10000))
            << fixture << " outlived its test program";
        if (running(node))
            ::kill(pid_t(node), SIGKILL);
    }
}
