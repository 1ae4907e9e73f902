#include "Paths.h"

#include "Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A home made by an older version (or by hand) may be open to other users;
// what lies below it is the user's alone, so the folder is narrowed to its
// owner once per process. A folder of another user is only reported: it is
// not ours to change.
void keepHomeToItsOwner(const QString& home)
{
    static QMutex mutex;
    static QSet<QString> checked;
    QMutexLocker lock(&mutex);
    if (checked.contains(home))
        return;
    checked.insert(home);
    struct stat st {};
    const QByteArray path = QFile::encodeName(home);
    if (::stat(path.constData(), &st) != 0 || (st.st_mode & 077) == 0)
        return;
    if (st.st_uid != ::geteuid()) {
        Log::warn(QStringLiteral("[Paths] the home folder %1 belongs to another user and is open to others (mode %2)")
                .arg(home)
                .arg(st.st_mode & 0777, 4, 8, QLatin1Char('0')));
        return;
    }
    if (::chmod(path.constData(), S_IRWXU) != 0) {
        Log::warn(QStringLiteral("[Paths] the home folder %1 is open to others (mode %2) and cannot be narrowed")
                .arg(home)
                .arg(st.st_mode & 0777, 4, 8, QLatin1Char('0')));
        return;
    }
    Log::info(QStringLiteral("[Paths] the home folder %1 was open to others (mode %2); now 0700")
            .arg(home)
            .arg(st.st_mode & 0777, 4, 8, QLatin1Char('0')));
}
}

QString Paths::home()
{
    const QString env = qEnvironmentVariable("TOLVANA_HOME");
    const QString home = env.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tolvana")
        : QDir::cleanPath(env);
    ensure(home);
    keepHomeToItsOwner(home);
    return home;
}

QString Paths::documents()
{
    return ensure(home() + QStringLiteral("/Documents"));
}
QString Paths::caches()
{
    return ensure(home() + QStringLiteral("/Library/Caches"));
}
QString Paths::temporary()
{
    return ensure(home() + QStringLiteral("/tmp"));
}
QString Paths::externalStorage()
{
    return ensure(home() + QStringLiteral("/Downloads"));
}
QString Paths::preferences()
{
    return ensure(home() + QStringLiteral("/Library/Preferences"));
}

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

namespace {

// "<file>.<kind>-<UTC time>", with a number after it when that is taken.
QString asideName(const QString& file, const QString& kind)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = file + QLatin1Char('.') + kind + QLatin1Char('-') + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = file + QStringLiteral(".%1-%2-%3").arg(kind, stamp).arg(n);
    return aside;
}

} // namespace

QString Paths::keepCopy(const QString& file, const QString& kind, const QStringList& companionSuffixes)
{
    const QString copy = asideName(file, kind);
    if (!QFile::copy(file, copy))
        return {};
    for (const QString& suffix : companionSuffixes) {
        if (QFileInfo::exists(file + suffix) && !QFile::copy(file + suffix, copy + suffix)) {
            // A copy without its log is not the file as it was.
            QFile::remove(copy);
            for (const QString& s : companionSuffixes)
                QFile::remove(copy + s);
            return {};
        }
    }
    return copy;
}

QString Paths::keepAside(const QString& file, const QStringList& companionSuffixes)
{
    const QString aside = asideName(file, QStringLiteral("damaged"));
    if (!QFile::rename(file, aside))
        return {};
    // A companion left behind would be read as part of the fresh file.
    for (const QString& suffix : companionSuffixes) {
        if (QFileInfo::exists(file + suffix) && !QFile::rename(file + suffix, aside + suffix))
            Log::warn(QStringLiteral("[Paths] %1 could not be kept aside with %2").arg(file + suffix, aside));
    }
    return aside;
}
