#pragma once
// Writes one frame on the IM socket. Main thread.
#include <QByteArray>

namespace net {
class TcpSocket;
}

class TCPUtils {
public:
    // Frames the body and queues it; false (nothing written) when the socket or
    // body is missing, the socket is not connected, or the frame is empty.
    static bool send(net::TcpSocket* socket, const QByteArray& body);
};
