#pragma once
// A Qt socket's state as this layer's sockets report it (net::TcpSocket's,
// which WebSocket shares). For the backend libraries only: they are the ones
// that link Qt Network.
#include "os/Network.h"

#include <QAbstractSocket>

namespace net {

inline TcpSocket::State fromQt(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::HostLookupState:
        return TcpSocket::State::HostLookup;
    case QAbstractSocket::ConnectingState:
        return TcpSocket::State::Connecting;
    case QAbstractSocket::ConnectedState:
        return TcpSocket::State::Connected;
    case QAbstractSocket::ClosingState:
        return TcpSocket::State::Closing;
    default:
        return TcpSocket::State::Unconnected;
    }
}

} // namespace net
