#pragma once
// Where a test program, benchmark or local-world program finds the folders of
// its build: found at run time from the program's own place, not compiled in,
// so that the objects compiled for one clone or build folder are the same as
// another's and the compiler cache serves them all.
//
// The build folder is the nearest folder above the program that holds
// CMakeCache.txt (programs live in its bin/, tests/ and bench/); the source
// tree is the one that build folder was configured from.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace testpaths {

inline QString buildTree()
{
    static const QString tree = [] {
        QDir dir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
        do {
            if (dir.exists(QStringLiteral("CMakeCache.txt")))
                return dir.absolutePath();
        } while (dir.cdUp());
        qFatal("no CMakeCache.txt in a folder above this program: it runs outside its build folder");
        return QString();
    }();
    return tree;
}

inline QString sourceTree()
{
    static const QString tree = [] {
        QFile cache(buildTree() + QStringLiteral("/CMakeCache.txt"));
        if (cache.open(QIODevice::ReadOnly)) {
            const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
            while (!cache.atEnd()) {
                const QByteArray line = cache.readLine().trimmed();
                if (line.startsWith(key))
                    return QString::fromUtf8(line.mid(key.size()));
            }
        }
        qFatal("the build folder's CMakeCache.txt does not name its source tree");
        return QString();
    }();
    return tree;
}

// A path below the source tree or the build folder, e.g.
// inSource("module/wallet/data/db/tests"), inBuild("bin").
inline QString inSource(const QString& relative)
{
    return sourceTree() + QLatin1Char('/') + relative;
}

inline QString inBuild(const QString& relative)
{
    return buildTree() + QLatin1Char('/') + relative;
}

} // namespace testpaths
