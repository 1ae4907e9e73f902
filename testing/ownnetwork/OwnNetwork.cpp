#include "OwnNetwork.h"

#include <QFile>
#include <QStandardPaths>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ownnetwork {

namespace {

QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// Runs ip with the arguments and waits for it; without Qt's processes, so
// that it may run before main.
bool run(const QString& ip, const QStringList& arguments, QString* why)
{
    std::vector<QByteArray> bytes { ip.toLocal8Bit() };
    for (const QString& a : arguments)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 && ::waitpid(pid, &status, 0) == pid
        && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    *why = QStringLiteral("ip %1 failed").arg(arguments.join(QLatin1Char(' ')));
    return false;
}

} // namespace

bool enterLoopbackOnlyNetwork(QString* why)
{
    if (::unshare(CLONE_NEWNET) != 0) {
        *why = systemError("unshare(CLONE_NEWNET)");
        return false;
    }
    return bringLoopbackUp(why);
}

bool bringLoopbackUp(QString* why)
{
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

QString iceAddressHere()
{
    return ::if_nametoindex(kIceInterface) != 0 ? QLatin1String(kIceAddress) : QString();
}

bool addIceInterface(QString* why)
{
    return addInterface(QLatin1String(kIceInterface), QLatin1String(kIceAddress), why);
}

bool addInterface(const QString& name, const QString& address, QString* why)
{
    if (::if_nametoindex(name.toLocal8Bit().constData()) != 0)
        return true;
    const QString ip = QStandardPaths::findExecutable(
        QStringLiteral("ip"), { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin") });
    if (ip.isEmpty()) {
        *why = QStringLiteral("ip is not installed (iproute2)");
        return false;
    }
    if (!run(ip, { QStringLiteral("link"), QStringLiteral("add"), name, QStringLiteral("type"), QStringLiteral("ifb") },
            why))
        return false;
    // IPv4 only: no link-local IPv6 address of its own for the programs to look up.
    if (FILE* f = std::fopen(QStringLiteral("/proc/sys/net/ipv6/conf/%1/disable_ipv6").arg(name).toLocal8Bit(), "w")) {
        std::fputs("1", f);
        std::fclose(f);
    }
    return run(ip,
               { QStringLiteral("addr"), QStringLiteral("add"), address + QStringLiteral("/32"), QStringLiteral("dev"),
                   name },
               why)
        && run(ip, { QStringLiteral("link"), QStringLiteral("set"), name, QStringLiteral("up") }, why);
}

QList<UdpSocket> udpSockets(const QString& procNet)
{
    QList<UdpSocket> sockets;
    for (const char* table : { "udp", "udp6" }) {
        QFile file(procNet + QLatin1Char('/') + QLatin1String(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the heading
        while (!file.atEnd()) {
            // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode ..."
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 10)
                continue;
            const QList<QByteArray> local = fields[1].split(':');
            // Each 32-bit word of the address in the host's order.
            QByteArray bytes = QByteArray::fromHex(local.value(0));
            if ((bytes.size() != 4 && bytes.size() != 16) || local.size() != 2)
                continue;
            for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4) {
                quint32 word = 0;
                std::memcpy(&word, bytes.constData() + i, 4);
                word = htonl(word);
                std::memcpy(bytes.data() + i, &word, 4);
            }
            char text[INET6_ADDRSTRLEN] {};
            if (!::inet_ntop(bytes.size() == 4 ? AF_INET : AF_INET6, bytes.constData(), text, sizeof text))
                continue;
            sockets.append(
                { QString::fromLatin1(text), quint16(local[1].toUInt(nullptr, 16)), fields[9].toULongLong() });
        }
    }
    return sockets;
}

} // namespace ownnetwork
