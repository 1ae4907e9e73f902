#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString Paths::home()
{
    const QString env = qEnvironmentVariable("TOLVANA_HOME");
    if (!env.isEmpty())
        return ensure(QDir::cleanPath(env));
    return ensure(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tolvana"));
}

QString Paths::documents() { return ensure(home() + QStringLiteral("/Documents")); }
QString Paths::caches() { return ensure(home() + QStringLiteral("/Library/Caches")); }
QString Paths::temporary() { return ensure(home() + QStringLiteral("/tmp")); }
QString Paths::preferences() { return ensure(home() + QStringLiteral("/Library/Preferences")); }

QString Paths::keychain()
{
    const QString path = ensure(home() + QStringLiteral("/Library/Keychains"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QString Paths::bundle()
{
    const QString env = qEnvironmentVariable("TOLVANA_BUNDLE");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QCoreApplication::applicationDirPath();
}

QString Paths::ensure(const QString& path)
{
    QDir().mkpath(path);
    return path;
}
