// Loaded into the media server (LD_PRELOAD): a UDP socket that was never
// bound and sends to a loopback address is bound to loopback first. The audio
// bridge's forward of a room sends from such a socket, which the system would
// otherwise bind on every address of the machine, for IPv4 and IPv6, open to
// packets from anywhere. Sockets that are bound already, and sends elsewhere,
// are left as they are.
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

bool isLoopback(const sockaddr* to)
{
    if (!to)
        return false;
    if (to->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(to)->sin_addr.s_addr) >> 24) == 127;
    if (to->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(to)->sin6_addr;
        return IN6_IS_ADDR_LOOPBACK(&a) || (IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127);
    }
    return false;
}

void bindToLoopback(int fd, const sockaddr* to)
{
    int type = 0;
    socklen_t typeLength = sizeof type;
    sockaddr_storage own {};
    socklen_t ownLength = sizeof own;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_DGRAM
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &ownLength) != 0)
        return;
    if (own.ss_family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&own);
        if (v4->sin_port != 0)
            return;
        v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(v4), sizeof *v4);
    } else if (own.ss_family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&own);
        if (v6->sin6_port != 0)
            return;
        if (to->sa_family == AF_INET6 && IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(to)->sin6_addr)) {
            v6->sin6_addr = in6addr_loopback;
        } else {
            // ::ffff:127.0.0.1, for a socket of both families sending to IPv4.
            std::memset(&v6->sin6_addr, 0, sizeof v6->sin6_addr);
            v6->sin6_addr.s6_addr[10] = 0xff;
            v6->sin6_addr.s6_addr[11] = 0xff;
            v6->sin6_addr.s6_addr[12] = 127;
            v6->sin6_addr.s6_addr[15] = 1;
        }
        ::bind(fd, reinterpret_cast<sockaddr*>(v6), sizeof *v6);
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) ssize_t sendto(
    int fd, const void* data, size_t size, int flags, const sockaddr* to, socklen_t toLength)
{
    using Send = ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t);
    static const auto real = reinterpret_cast<Send>(::dlsym(RTLD_NEXT, "sendto"));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    if (isLoopback(to)) {
        const int saved = errno;
        bindToLoopback(fd, to);
        errno = saved;
    }
    return real(fd, data, size, flags, to, toLength);
}
