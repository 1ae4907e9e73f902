// Where the fixtures look for the pinned test tools: any build folder finds the
// ones scripts/install-deps installed, and a missing tool says where it looked.
#include "TestTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets (or unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : name_(name)
        , old_(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedEnv() { set(old_); }

private:
    void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }
    const char* name_;
    std::optional<QByteArray> old_;
};

} // namespace

TEST(TestTools, NamedFolderIsTheOnlyPlaceLooked)
{
    QTemporaryDir tools;
    ASSERT_TRUE(QDir(tools.path()).mkpath(QStringLiteral("node_modules/litesvm")));
    ScopedEnv named("TOLVANA_TOOLS", tools.path().toUtf8() + "/");
    EXPECT_EQ(testtools::toolsDirs(), QStringList { tools.path() });
    EXPECT_EQ(testtools::toolsDirHolding(QStringLiteral("node_modules/litesvm")), tools.path());
    EXPECT_EQ(testtools::toolsDirHolding(QStringLiteral("node_modules/absent")), QString());

    const QString error = testtools::missingTool(QStringLiteral("absent"), QStringLiteral("node_modules/absent"));
    EXPECT_TRUE(error.contains(tools.path() + QStringLiteral("/node_modules/absent"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("scripts/install-deps"))) << error.toStdString();
}

// install-deps would take a relative folder from the source tree, a test from
// its own working folder: both refuse it, the test saying why.
TEST(TestTools, RelativeNamedFolderIsRefusedWithItsReason)
{
    QTemporaryDir cwd;
    ASSERT_TRUE(QDir(cwd.path()).mkpath(QStringLiteral("reltools/node_modules/litesvm")));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    ScopedEnv named("TOLVANA_TOOLS", QByteArray("reltools"));
    EXPECT_EQ(testtools::toolsDirs(), QStringList());
    EXPECT_EQ(testtools::toolsDirHolding(QStringLiteral("node_modules/litesvm")), QString());
    const QString error = testtools::missingTool(QStringLiteral("litesvm"), QStringLiteral("node_modules/litesvm"));
    EXPECT_TRUE(error.contains(QLatin1String("TOLVANA_TOOLS (reltools) is a relative path"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("absolute path"))) << error.toStdString();
    QDir::setCurrent(before);
}

TEST(TestTools, BuildTreeThenTheInstallFolderOfTheSourceTree)
{
    ScopedEnv unnamed("TOLVANA_TOOLS", std::nullopt);
    struct Case {
        std::optional<QByteArray> buildDir;
        QString installedEnding; // of the source tree's folder install-deps used
    };
    const Case cases[] = {
        { std::nullopt, QStringLiteral("/build/tools") },
        { QByteArray("build-asan"), QStringLiteral("/build-asan/tools") },
        { QByteArray("out/../elsewhere"), QStringLiteral("/elsewhere/tools") },
        { QByteArray("/var/tmp/b"), QStringLiteral("/var/tmp/b/tools") },
    };
    for (const Case& c : cases) {
        ScopedEnv buildDir("BUILD_DIR", c.buildDir);
        const QStringList dirs = testtools::toolsDirs();
        const std::string label = c.buildDir.value_or("(unset)").toStdString();
        ASSERT_FALSE(dirs.isEmpty()) << label;
        // This program's own build tree comes first.
        EXPECT_TRUE(dirs.first().endsWith(QLatin1String("/tools"))) << label;
        EXPECT_TRUE(QDir::isAbsolutePath(dirs.first())) << label;
        // A build tree that is the install folder is looked in once.
        EXPECT_EQ(QStringList(dirs).removeDuplicates(), 0) << label;
        const bool found = std::any_of(dirs.begin(), dirs.end(), [&](const QString& d) {
            return QDir::isAbsolutePath(d) && d.endsWith(c.installedEnding) && !d.contains(QLatin1String(".."));
        });
        EXPECT_TRUE(found) << label << ": " << dirs.join(QStringLiteral(", ")).toStdString();
    }
}

TEST(TestTools, MissingToolNamesEveryPlaceLooked)
{
    ScopedEnv unnamed("TOLVANA_TOOLS", std::nullopt);
    ScopedEnv buildDir("BUILD_DIR", QByteArray("/nowhere/b"));
    const QString error = testtools::missingTool(QStringLiteral("anvil"), QStringLiteral("bin/anvil"));
    EXPECT_TRUE(error.startsWith(QLatin1String("anvil not found at "))) << error.toStdString();
    for (const QString& dir : testtools::toolsDirs())
        EXPECT_TRUE(error.contains(dir + QStringLiteral("/bin/anvil"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("/nowhere/b/tools/bin/anvil"))) << error.toStdString();
}

TEST(TestTools, TheToolsOwnNodeBeforeTheMachinesOne)
{
    QTemporaryDir tools;
    ScopedEnv named("TOLVANA_TOOLS", tools.path().toUtf8());
    // Without a node of the tools' own, the machine's (the first on PATH).
    EXPECT_EQ(testtools::nodeProgram(), QStandardPaths::findExecutable(QStringLiteral("node")));

    const QString own = tools.path() + QStringLiteral("/node/node_modules/.bin/node");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(own).path()));
    QFile program(own);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(testtools::nodeProgram(), own);
}
