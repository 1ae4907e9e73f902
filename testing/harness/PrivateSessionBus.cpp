#include "PrivateSessionBus.h"

#include <QDir>
#include <QFile>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {

PrivateSessionBus::PrivateSessionBus()
    : dir_(QDir::tempPath() + QStringLiteral("/tolvana-bus-XXXXXX"))
{
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
}

void PrivateSessionBus::endsWithParent(QProcess& process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
    });
}

QString PrivateSessionBus::start(QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    if (!address_.isEmpty())
        return address_;
    if (!dir_.isValid())
        return fail(QStringLiteral("no temporary folder for the bus"));
    QFile standard(QStringLiteral("/usr/share/dbus-1/session.conf"));
    QByteArray setup = standard.open(QIODevice::ReadOnly) ? standard.readAll() : QByteArray();
    const QByteArray listen = "<listen>unix:tmpdir=/tmp</listen>";
    const QByteArray services = "<standard_session_servicedirs />";
    if (!setup.contains(listen) || !setup.contains(services))
        return fail(QStringLiteral("unexpected /usr/share/dbus-1/session.conf"));
    QDir(dir_.path()).mkpath(QStringLiteral("services"));
    setup.replace(listen, "<listen>unix:dir=" + dir_.path().toUtf8() + "</listen>");
    setup.replace(services, "<servicedir>" + dir_.filePath(QStringLiteral("services")).toUtf8() + "</servicedir>");
    QFile config(dir_.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly) || config.write(setup) != setup.size())
        return fail(QStringLiteral("cannot write the bus configuration"));
    config.close();
    endsWithParent(daemon_);
    daemon_.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1") });
    QString address;
    while (address.isEmpty() && daemon_.waitForReadyRead(10000))
        address = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address.isEmpty())
        return fail(QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString() + QLatin1Char(' ')
            + QString::fromUtf8(daemon_.readAllStandardError()));
    address_ = address;
    return address_;
}

} // namespace testsupport
