#include "PrivateKeyring.h"

#include "PrivateSessionBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

namespace {

struct Keyring {
    QTemporaryDir dir { QDir::tempPath() + QStringLiteral("/tolvana-keyring-XXXXXX") };
    PrivateSessionBus bus;
    QProcess keyring;
    QString address;
    QString failure;

    ~Keyring()
    {
        if (keyring.state() != QProcess::NotRunning) {
            keyring.terminate();
            keyring.waitForFinished(5000);
        }
    }

    void start()
    {
        if (!dir.isValid()) {
            failure = QStringLiteral("no temporary folder for the keyring");
            return;
        }
        address = bus.start(&failure);
        if (address.isEmpty())
            return;

        // The login keyring is made, or opened, with the password on standard input.
        // Owner-only, or the daemon refuses them.
        for (const char* sub : { "run", "data", "control" }) {
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
            QFile::setPermissions(
                dir.filePath(QString::fromLatin1(sub)), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("HOME"), dir.path());
        keyring.setProcessEnvironment(env);
        PrivateSessionBus::endsWithParent(keyring);
        keyring.start(QStringLiteral("gnome-keyring-daemon"),
            { QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets"),
                QStringLiteral("--control-directory=") + dir.filePath(QStringLiteral("control")) });
        keyring.waitForStarted(10000);
        keyring.write(PrivateKeyring::kPassword);
        keyring.waitForBytesWritten(5000);
        keyring.closeWriteChannel();

        // Ready once the bus shows the default keyring unlocked.
        for (int round = 0; round < 500 && keyring.state() == QProcess::Running; ++round) {
            QProcess probe;
            probe.setProcessEnvironment(env);
            probe.start(QStringLiteral("dbus-send"),
                { QStringLiteral("--session"), QStringLiteral("--print-reply"),
                    QStringLiteral("--dest=org.freedesktop.secrets"),
                    QStringLiteral("/org/freedesktop/secrets/aliases/default"),
                    QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                    QStringLiteral("string:org.freedesktop.Secret.Collection"), QStringLiteral("string:Locked") });
            if (!probe.waitForFinished(5000))
                break;
            if (probe.exitCode() == 0 && probe.readAllStandardOutput().contains("boolean false"))
                return;
        }
        failure = QStringLiteral("gnome-keyring-daemon made no unlocked login keyring: ") + keyring.errorString()
            + QLatin1Char(' ') + QString::fromUtf8(keyring.readAllStandardError());
        address.clear();
    }
};

} // namespace

QString PrivateKeyring::start(QString* error)
{
    static std::unique_ptr<Keyring> keyring;
    if (!keyring) {
        keyring = std::make_unique<Keyring>();
        keyring->start();
    }
    if (error)
        *error = keyring->failure;
    if (!keyring->address.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", keyring->address.toUtf8());
    return keyring->address;
}

} // namespace testsupport
