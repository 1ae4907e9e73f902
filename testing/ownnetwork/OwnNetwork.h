#pragma once
// A network of the test program's own, for the tests that run servers and the
// app side by side: a new network namespace with its loopback up, and, for
// WebRTC, one more interface with an address of its own (the media server
// gathers no candidates on loopback). Traffic between the namespace's own
// addresses never leaves it.
#include <QList>
#include <QString>

namespace ownnetwork {

// Moves this process into a new network namespace with only its loopback
// interface up; false with why when the system does not let it (not root, no
// namespaces), in which case the machine's network stays. Call while the
// process has one thread: the threads started before keep the old network.
bool enterLoopbackOnlyNetwork(QString* why);

// Brings the loopback interface of this network up (a new network has it
// down); false with why.
bool bringLoopbackUp(QString* why);

// Adds an interface that is up, with kIceAddress, to the namespace entered
// above (an ifb device: this kernel has no dummy type); true when it is
// there already. Only inside a namespace of our own; may run before main.
bool addIceInterface(QString* why);
// Adds such an interface of another name and address (an address of the
// machine that the local world's media must not use, say).
bool addInterface(const QString& name, const QString& address, QString* why);
inline constexpr const char* kIceInterface = "tolvana-ice";
inline constexpr const char* kIceAddress = "10.213.0.1";

// kIceAddress when this network has the interface above, else empty: the one
// address beside loopback that the local world's media may use.
QString iceAddressHere();

// A UDP socket of a network: the address and port it is bound to (an address
// in the words of inet_ntop: "0.0.0.0", "::", "::ffff:127.0.0.1") and its
// inode, by which a process's descriptors name it ("socket:[inode]").
struct UdpSocket {
    QString address;
    quint16 port = 0;
    quint64 inode = 0;
};
// The UDP sockets, IPv4 and IPv6, of the network whose tables are in procNet:
// "/proc/net" for this process's network, "/proc/<pid>/net" for another's.
QList<UdpSocket> udpSockets(const QString& procNet = QStringLiteral("/proc/net"));

} // namespace ownnetwork
