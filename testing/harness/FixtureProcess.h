#pragma once
// Local servers that tests start as processes (chain nodes): they end with the
// test program, even when it aborts or is killed and has no chance to stop them.
#include <QProcess>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {

// Call before process.start(). The kernel kills the child when the thread that
// started it ends (the test program's main thread); a child whose parent ended
// before it could ask for that leaves at once.
inline void endWithTestProgram(QProcess& process)
{
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
    });
}

} // namespace testsupport
