// Preloaded into a program under test (LD_PRELOAD), this notes every attempt
// of the program to reach a host other than this machine's loopback, one line
// each in the file that TOLVANA_OUTSIDE_LOG names, and then lets the call go
// on as asked: connections and datagrams to an address off loopback, and name
// look-ups that do not end on loopback (a look-up is the first packet to leave
// for an outside name, and a failed one still names where the program meant
// to go). The addresses of this network's own interfaces count as loopback:
// traffic to them never leaves the machine (the journeys' network has one for
// the media's ICE). The journeys run the program with it, in a network that
// has only loopback and that interface, and fail on any line.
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

static int loopbackName(const char* name)
{
    if (!name)
        return 1;
    const size_t n = strlen(name);
    const char* suffix = ".localhost";
    return strcasecmp(name, "localhost") == 0
        || (n > strlen(suffix) && strcasecmp(name + n - strlen(suffix), suffix) == 0);
}

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int connect(int fd, const struct sockaddr* address, socklen_t length)
{
    noteAddress("connect", address);
    return REAL(connect)(fd, address, length);
}

ssize_t sendto(int fd, const void* data, size_t size, int flags, const struct sockaddr* address, socklen_t length)
{
    noteAddress("sendto", address);
    return REAL(sendto)(fd, data, size, flags, address, length);
}

ssize_t sendmsg(int fd, const struct msghdr* message, int flags)
{
    if (message)
        noteAddress("sendmsg", (const struct sockaddr*)message->msg_name);
    return REAL(sendmsg)(fd, message, flags);
}

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result)
{
    const int error = REAL(getaddrinfo)(node, service, hints, result);
    if (loopbackName(node))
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
