// tolvana-own-network: runs a command in a network of its own, for
// scripts/run's local world: a new network namespace whose loopback is up and
// which has the interface of the media's own address (OwnNetwork.h), in a new
// user namespace that maps the caller's own user and group when the caller is
// not root (who needs none). The command runs as the caller, so the session
// bus, the keyring, the desktop and the sound server are reached over their
// unix sockets with a path as before. The command reaches nothing but this
// network: no host off the machine, no server of the machine's own network;
// and nothing outside reaches it but what enters the network (nsenter).
//
//   tolvana-own-network <command> [arguments]
//
// Exits with the command's status; 125, saying why on standard error, when
// the system does not allow such a network (user namespaces off or limited,
// no ifb interfaces, no ip) or the command cannot be run.
#include "OwnNetwork.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kCannot = 125;

int cannot(const QString& why)
{
    std::fprintf(stderr, "tolvana-own-network: %s\n", qPrintable(why));
    return kCannot;
}

QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

// Lets the programs this one starts (ip) administer the new network, as this
// process may (on) or no longer (off, before the command runs).
bool shareNetworkAdministration(bool on, QString* why)
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[2] {};
    if (::syscall(SYS_capget, &header, data) != 0) {
        *why = systemError("capget");
        return false;
    }
    const quint32 bit = 1u << (CAP_NET_ADMIN % 32);
    if (on)
        data[CAP_NET_ADMIN / 32].inheritable |= bit;
    else
        data[CAP_NET_ADMIN / 32].inheritable &= ~bit;
    if (!on)
        ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    if (::syscall(SYS_capset, &header, data) != 0
        || (on && ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, CAP_NET_ADMIN, 0, 0) != 0)) {
        *why = systemError("sharing the network's administration with ip");
        return false;
    }
    return true;
}

// Why the system gives no namespace of one's own, in its usual words.
QString refusal()
{
    const int code = errno;
    const QString error = systemError("unshare");
    if (code == ENOSPC)
        return error + QStringLiteral(" (user namespaces are limited: sysctl user.max_user_namespaces)");
    if (code == EPERM || code == EACCES)
        return error
            + QStringLiteral(" (user namespaces are not open to this user: sysctl kernel.unprivileged_userns_clone, "
                             "or an AppArmor or seccomp policy)");
    return error;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: tolvana-own-network <command> [arguments]\n");
        return 2;
    }
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // Root makes a network of its own as it is: a user namespace would leave
    // the other users unmapped, whom servers started as root switch to.
    const bool root = uid == 0;
    // Before any thread exists: a process with threads cannot have a user namespace of its own.
    if (::unshare(root ? CLONE_NEWNET : CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return cannot(refusal());
    // The caller's own user and group, and no other (one who is not root may
    // map only these, and only once supplementary groups are given up).
    if (!root
        && (!writeFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1\n")
            || (!writeFile("/proc/self/setgroups", "deny") && errno != ENOENT)
            || !writeFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1\n")))
        return cannot(systemError("mapping the user into its namespace"));
    QString why;
    if (!ownnetwork::bringLoopbackUp(&why) || !shareNetworkAdministration(true, &why)
        || !ownnetwork::addIceInterface(&why) || !shareNetworkAdministration(false, &why))
        return cannot(why);
    ::execvp(argv[1], argv + 1);
    return cannot(systemError(argv[1]));
}
