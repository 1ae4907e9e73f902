#include "LoopbackOnly.h"

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace journeys {

namespace {

QString problem;
bool entered = false;

QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

bool enterLoopbackOnlyNetwork(QString* why)
{
    if (::unshare(CLONE_NEWNET) != 0) {
        *why = systemError("unshare(CLONE_NEWNET)");
        return false;
    }
    // A new network has its loopback down.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *why = systemError("socket");
        return false;
    }
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0
        && (request.ifr_flags |= IFF_UP | IFF_RUNNING, ::ioctl(fd, SIOCSIFFLAGS, &request) == 0);
    if (!up)
        *why = systemError("bringing lo up");
    ::close(fd);
    return up;
}

bool inLoopbackOnlyNetwork()
{
    return entered;
}

QString loopbackOnlyNetworkProblem()
{
    return problem;
}

// Before main, while the test program has its one thread.
[[maybe_unused]] const bool kEnteredAtStart = [] {
    entered = enterLoopbackOnlyNetwork(&problem);
    return entered;
}();

} // namespace journeys
