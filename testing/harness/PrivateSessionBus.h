#pragma once
// A session bus of the test's own: dbus-daemon with the system's session
// setup, listening in a temporary folder and starting no service on demand,
// so that nothing of the user's desktop answers on it and nothing of the
// user's own is started. It ends with its owner, or with the test program
// however that ends (a parent-death signal).
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Starts the daemon: its address, or empty with the reason in *error.
    QString start(QString* error = nullptr);
    QString address() const { return address_; }
    // A folder beside the bus's socket for the daemons that serve on it.
    QString dir() const { return dir_.path(); }

    // Ties a process started later to the test program: it ends when the
    // program does, however the program ends.
    static void endsWithParent(QProcess& process);

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
};

} // namespace testsupport
