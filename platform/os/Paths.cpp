#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (QFileInfo::exists(path))
        return path;
    QStringList missing;
    for (QString p = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(p); p = QFileInfo(p).path())
        missing.prepend(p);
    for (const QString& folder : missing)
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

bool Paths::restrictToOwner(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return ok;
}
