#include "TestTools.h"

#include "TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace testtools {

namespace {

// A relative TOLVANA_TOOLS would mean one folder to install-deps (which runs
// in the source tree) and another to each test (which runs in its build
// folder), so neither takes one.
bool namedRelative()
{
    const QString named = qEnvironmentVariable("TOLVANA_TOOLS");
    return !named.isEmpty() && QDir::isRelativePath(named);
}

} // namespace

QStringList toolsDirs()
{
    const QString named = qEnvironmentVariable("TOLVANA_TOOLS");
    if (namedRelative())
        return {};
    if (!named.isEmpty())
        return { QDir::cleanPath(named) };
    QStringList dirs { QDir::cleanPath(testpaths::inBuild(QStringLiteral("tools"))) };
    // install-deps runs in the source tree and takes BUILD_DIR relative to it.
    const QString buildDir = qEnvironmentVariable("BUILD_DIR", QStringLiteral("build"));
    const QString installed
        = QDir::cleanPath(QDir(testpaths::sourceTree()).absoluteFilePath(buildDir + QStringLiteral("/tools")));
    if (!dirs.contains(installed))
        dirs.append(installed);
    return dirs;
}

QString toolsDirHolding(const QString& relativePath)
{
    for (const QString& dir : toolsDirs()) {
        if (QFileInfo::exists(dir + QLatin1Char('/') + relativePath))
            return dir;
    }
    return {};
}

QString missingTool(const QString& name, const QString& relativePath)
{
    if (namedRelative())
        return QStringLiteral("%1 not looked for: TOLVANA_TOOLS (%2) is a relative path; set it to the tools "
                              "folder's absolute path")
            .arg(name, qEnvironmentVariable("TOLVANA_TOOLS"));
    QStringList looked;
    for (const QString& dir : toolsDirs())
        looked.append(dir + QLatin1Char('/') + relativePath);
    return QStringLiteral("%1 not found at %2 (run scripts/install-deps, or set TOLVANA_TOOLS to the tools folder it "
                          "installed into)")
        .arg(name, looked.join(QStringLiteral(" or ")));
}

QString nodeProgram()
{
    const QString own = QStringLiteral("node/node_modules/.bin/node");
    const QString dir = toolsDirHolding(own);
    if (!dir.isEmpty())
        return dir + QLatin1Char('/') + own;
    return QStandardPaths::findExecutable(QStringLiteral("node"));
}

} // namespace testtools
