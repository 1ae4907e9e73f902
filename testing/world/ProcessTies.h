#pragma once
// Ties between the local world's processes, so that none outlives the one
// that started it: a child gets a termination signal when its parent dies,
// and a program ends its event loop (running its destructors, which stop the
// processes it started in turn) on a termination signal instead of dying
// where it stands. Linux only, like the rest of the loopback world.
#include <QProcess>

namespace world {

// This process gets SIGTERM when its parent dies (and at once when the parent
// is already gone). For the launcher, which a shell script starts.
void endWithParent();

// SIGTERM, SIGINT and SIGHUP quit the application's event loop. Call once,
// after the QCoreApplication exists.
void quitOnTerminationSignals();

// Makes the process, once started, get SIGTERM when this process dies.
void tieToThisProcess(QProcess& process);

// SIGTERM, then SIGKILL after waitMs; returns when the process has ended.
void endProcess(QProcess& process, int waitMs = 5000);

} // namespace world
