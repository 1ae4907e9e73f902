// Preloaded into a program under test (LD_PRELOAD), this notes every attempt
// of the program to reach a host other than this machine's loopback, one line
// each in the file that TOLVANA_OUTSIDE_LOG names, and then lets the call go
// on as asked: connections and datagrams to an address off loopback, and name
// look-ups that do not end on loopback (a look-up is the first packet to leave
// for an outside name, and a failed one still names where the program meant
// to go). The addresses of this network's own interfaces count as loopback:
// traffic to them never leaves the machine (the journeys' network has one for
// the media's ICE). A datagram socket connected to an address off loopback is
// noted when it sends, not when it is connected: connecting one sends nothing,
// and programs do it only to learn which of their addresses would be used (the
// web engine asks so whether IPv6 reaches outside). The journeys run the
// program with it, in a network that has only loopback and that interface, and
// fail on any line.
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

// The IPv4 addresses of this network's interfaces, read again when an
// address is not among them (an interface may come later).
#define MAX_OWN 32
static uint32_t own[MAX_OWN];
static int ownCount = -1;
static pthread_mutex_t ownLock = PTHREAD_MUTEX_INITIALIZER;

static int isOwn(uint32_t ip)
{
    pthread_mutex_lock(&ownLock);
    int found = 0;
    for (int pass = 0; pass < 2 && !found; ++pass) {
        if (pass == 1 || ownCount < 0) {
            struct ifaddrs* all = NULL;
            ownCount = 0;
            if (getifaddrs(&all) == 0) {
                for (const struct ifaddrs* i = all; i && ownCount < MAX_OWN; i = i->ifa_next)
                    if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET)
                        own[ownCount++] = ntohl(((const struct sockaddr_in*)i->ifa_addr)->sin_addr.s_addr);
                freeifaddrs(all);
            }
        }
        for (int k = 0; k < ownCount && !found; ++k)
            found = own[k] == ip;
    }
    pthread_mutex_unlock(&ownLock);
    return found;
}

static int onLoopback(const struct sockaddr* a)
{
    if (a->sa_family == AF_INET) {
        const uint32_t ip = ntohl(((const struct sockaddr_in*)a)->sin_addr.s_addr);
        return (ip >> 24) == 127 || ip == 0 || isOwn(ip);
    }
    if (a->sa_family == AF_INET6) {
        const struct in6_addr* ip = &((const struct sockaddr_in6*)a)->sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(ip))
            return ip->s6_addr[12] == 127;
        return IN6_IS_ADDR_LOOPBACK(ip) || IN6_IS_ADDR_UNSPECIFIED(ip);
    }
    return 1; // a local socket, netlink, ...: no network
}

static void writeLine(const char* line, int length)
{
    const char* path = getenv("TOLVANA_OUTSIDE_LOG");
    if (!path || !*path || length <= 0)
        return;
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (write(fd, line, (size_t)length) < 0) {
        // Nothing to do: the log is best effort, the call goes on.
    }
    close(fd);
}

static void noteAddress(const char* call, const struct sockaddr* a)
{
    if (!a || onLoopback(a))
        return;
    char host[INET6_ADDRSTRLEN] = "?";
    int port = 0;
    if (a->sa_family == AF_INET) {
        inet_ntop(AF_INET, &((const struct sockaddr_in*)a)->sin_addr, host, sizeof host);
        port = ntohs(((const struct sockaddr_in*)a)->sin_port);
    } else {
        inet_ntop(AF_INET6, &((const struct sockaddr_in6*)a)->sin6_addr, host, sizeof host);
        port = ntohs(((const struct sockaddr_in6*)a)->sin6_port);
    }
    char line[256];
    writeLine(line, snprintf(line, sizeof line, "%s %s port %d (pid %d)\n", call, host, port, (int)getpid()));
}

// Loopback names, and addresses written out: looking one of those up asks
// nobody (where it leads is noted at the connect or send).
static int asksNobody(const char* name)
{
    if (!name)
        return 1;
    unsigned char address[sizeof(struct in6_addr)];
    if (inet_pton(AF_INET, name, address) == 1 || inet_pton(AF_INET6, name, address) == 1)
        return 1;
    const size_t n = strlen(name);
    const char* suffix = ".localhost";
    return strcasecmp(name, "localhost") == 0
        || (n > strlen(suffix) && strcasecmp(name + n - strlen(suffix), suffix) == 0);
}

// The real call, looked up once per function: some run at every write of
// the program.
#define REAL(name)                                                                                                     \
    ({                                                                                                                 \
        static __typeof__(&name) real;                                                                                 \
        __typeof__(&name) found = __atomic_load_n(&real, __ATOMIC_RELAXED);                                            \
        if (!found) {                                                                                                  \
            found = (__typeof__(&name))dlsym(RTLD_NEXT, #name);                                                        \
            __atomic_store_n(&real, found, __ATOMIC_RELAXED);                                                          \
        }                                                                                                              \
        found;                                                                                                         \
    })

// The datagram sockets connected off loopback, by descriptor: what they send
// leaves the machine. A descriptor past the table is noted at its connect.
#define MAX_CONNECTED 65536
static unsigned char connectedOutside[MAX_CONNECTED];

static int inTable(int fd)
{
    return fd >= 0 && fd < MAX_CONNECTED;
}

static void setConnectedOutside(int fd, unsigned char value)
{
    if (inTable(fd))
        __atomic_store_n(&connectedOutside[fd], value, __ATOMIC_RELAXED);
}

static int isConnectedOutside(int fd)
{
    return inTable(fd) && __atomic_load_n(&connectedOutside[fd], __ATOMIC_RELAXED);
}

static void noteSend(const char* call, int fd)
{
    if (!isConnectedOutside(fd))
        return;
    struct sockaddr_storage peer;
    socklen_t length = sizeof peer;
    if (getpeername(fd, (struct sockaddr*)&peer, &length) == 0)
        noteAddress(call, (const struct sockaddr*)&peer);
}

static int isDatagram(int fd)
{
    int type = 0;
    socklen_t length = sizeof type;
    return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_DGRAM;
}

int connect(int fd, const struct sockaddr* address, socklen_t length)
{
    const int outside = address && !onLoopback(address);
    if (outside && inTable(fd) && isDatagram(fd))
        setConnectedOutside(fd, 1);
    else {
        setConnectedOutside(fd, 0);
        noteAddress("connect", address);
    }
    return REAL(connect)(fd, address, length);
}

ssize_t sendto(int fd, const void* data, size_t size, int flags, const struct sockaddr* address, socklen_t length)
{
    if (address)
        noteAddress("sendto", address);
    else
        noteSend("sendto", fd);
    return REAL(sendto)(fd, data, size, flags, address, length);
}

ssize_t sendmsg(int fd, const struct msghdr* message, int flags)
{
    if (message && message->msg_name)
        noteAddress("sendmsg", (const struct sockaddr*)message->msg_name);
    else
        noteSend("sendmsg", fd);
    return REAL(sendmsg)(fd, message, flags);
}

ssize_t send(int fd, const void* data, size_t size, int flags)
{
    noteSend("send", fd);
    return REAL(send)(fd, data, size, flags);
}

ssize_t write(int fd, const void* data, size_t size)
{
    noteSend("write", fd);
    return REAL(write)(fd, data, size);
}

ssize_t writev(int fd, const struct iovec* parts, int count)
{
    noteSend("writev", fd);
    return REAL(writev)(fd, parts, count);
}

// A descriptor closed or replaced is no longer that socket; a copy is.
int close(int fd)
{
    setConnectedOutside(fd, 0);
    return REAL(close)(fd);
}

int dup(int fd)
{
    const int copy = REAL(dup)(fd);
    setConnectedOutside(copy, copy >= 0 && isConnectedOutside(fd));
    return copy;
}

int dup2(int fd, int target)
{
    const int copy = REAL(dup2)(fd, target);
    if (copy >= 0 && copy != fd)
        setConnectedOutside(copy, isConnectedOutside(fd));
    return copy;
}

int dup3(int fd, int target, int flags)
{
    const int copy = REAL(dup3)(fd, target, flags);
    if (copy >= 0)
        setConnectedOutside(copy, isConnectedOutside(fd));
    return copy;
}

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result)
{
    const int error = REAL(getaddrinfo)(node, service, hints, result);
    if (asksNobody(node))
        return error;
    int outside = error != 0;
    for (const struct addrinfo* a = error == 0 ? *result : NULL; a && !outside; a = a->ai_next)
        outside = a->ai_addr && !onLoopback(a->ai_addr);
    if (outside) {
        char line[512];
        writeLine(line,
            snprintf(line, sizeof line, "look-up %.400s%s (pid %d)\n", node, error ? " (failed)" : "", (int)getpid()));
    }
    return error;
}
