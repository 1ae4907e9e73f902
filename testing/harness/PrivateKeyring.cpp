#include "PrivateKeyring.h"

#include "PrivateSessionBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

// GLib names a struct member "signals", which Qt keeps as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace testsupport {

namespace {

const char* const kSecrets = "org.freedesktop.secrets";
const char* const kServicePath = "/org/freedesktop/secrets";
const char* const kLoginCollection = "/org/freedesktop/secrets/collection/login";

// A call to the keyring on a connection of its own to the bus at address
// (the keyring ties a session to the connection that opened it): run gets
// the connection and a slot for the error; the error's text, empty when none.
template <class Run> QString onBus(const QString& address, Run run)
{
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address.toUtf8().constData(),
        GDBusConnectionFlags(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (bus)
        run(bus, &error);
    const QString failure = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    if (bus) {
        g_dbus_connection_close_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    return failure;
}

GVariant* callKeyring(GDBusConnection* bus, const char* interface, const char* method, GVariant* args, GError** error)
{
    return g_dbus_connection_call_sync(
        bus, kSecrets, kServicePath, interface, method, args, nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, error);
}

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

std::unique_ptr<Keyring>& keyringSlot()
{
    static std::unique_ptr<Keyring> keyring;
    return keyring;
}

// The started keyring's bus address; empty, with the reason, when none.
QString startedBus(QString* error)
{
    const std::unique_ptr<Keyring>& keyring = keyringSlot();
    if ((!keyring || keyring->address.isEmpty()) && error)
        *error = QStringLiteral("no keyring was started");
    return keyring ? keyring->address : QString();
}

bool answered(const QString& failure, QString* error)
{
    if (!failure.isEmpty() && error)
        *error = failure;
    return failure.isEmpty();
}

} // namespace

bool PrivateKeyring::lock(QString* error)
{
    const QString address = startedBus(error);
    if (address.isEmpty())
        return false;
    return answered(onBus(address,
                        [](GDBusConnection* bus, GError** failed) {
                            const char* collections[] = { kLoginCollection, nullptr };
                            if (GVariant* reply = callKeyring(bus, "org.freedesktop.Secret.Service", "Lock",
                                    g_variant_new("(^ao)", collections), failed))
                                g_variant_unref(reply);
                        }),
        error);
}

bool PrivateKeyring::unlock(QString* error)
{
    const QString address = startedBus(error);
    if (address.isEmpty())
        return false;
    return answered(
        onBus(address,
            [](GDBusConnection* bus, GError** failed) {
                // A plain session: the password goes over the private bus as it is.
                GVariant* opened = callKeyring(bus, "org.freedesktop.Secret.Service", "OpenSession",
                    g_variant_new("(sv)", "plain", g_variant_new_string("")), failed);
                if (!opened)
                    return;
                GVariant* output = nullptr;
                const gchar* session = nullptr;
                g_variant_get(opened, "(v&o)", &output, &session);
                GVariant* secret = g_variant_new("(o@ay@ays)", session,
                    g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
                    g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, kPassword, std::strlen(kPassword), 1), "text/plain");
                if (GVariant* reply = callKeyring(bus, "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                        "UnlockWithMasterPassword", g_variant_new("(o@(oayays))", kLoginCollection, secret), failed))
                    g_variant_unref(reply);
                g_variant_unref(output);
                g_variant_unref(opened);
            }),
        error);
}

QString PrivateKeyring::start(QString* error)
{
    std::unique_ptr<Keyring>& keyring = keyringSlot();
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
