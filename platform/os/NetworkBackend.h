#pragma once
// The network backend: everything of this layer that goes through Qt Network
// lives in the library tolvana_network_backend, which networkBackend() opens
// from the bundle folder when the first manager or socket is made. The
// library exports one function, tolvana_network_backend, returning the
// NetworkBackend below. Main thread only.
#include "os/Network.h"

#include <functional>
#include <memory>

namespace net {

// The backend's side of a manager.
class ManagerEngine {
public:
    virtual ~ManagerEngine() = default;
    // A reply, a child of `parent`; parts given make a multipart/form-data body.
    virtual Reply* send(
        const QByteArray& verb, const Request& request, const QByteArray& body, const MultiPart* parts, QObject* parent)
        = 0;
    virtual void setTransferTimeout(int ms) = 0;
    virtual void setCookies(const QList<Cookie>& cookies) = 0;
    virtual void setSignIn(AccessManager::SignIn signIn) = 0;
};

// The backend's side of a TCP socket: it emits the socket's signals.
class SocketEngine {
public:
    virtual ~SocketEngine() = default;
    virtual void connectToHost(const QString& host, quint16 port, bool encrypted) = 0;
    virtual TcpSocket::State state() const = 0;
    virtual bool isEncrypted() const = 0;
    virtual QString errorString() const = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray read(qint64 maxSize) = 0;
    virtual QByteArray readAll() = 0;
    virtual qint64 write(const QByteArray& bytes) = 0;
    virtual bool flush() = 0;
    virtual void disconnectFromHost() = 0;
    virtual void abort() = 0;
};

// The backend's view of the system's network link (Reachability's source).
class LinkEngine {
public:
    virtual ~LinkEngine() = default;
    // As Reachability reports it: 0 none, 1 Wi-Fi (or any link that is not
    // cellular, or a link the system does not describe), 2 cellular.
    virtual int status() const = 0;
};

class NetworkBackend {
public:
    // The version both sides are built with; a library of another one is not
    // used. version() stays the first entry of the table, so that a library
    // of any version answers it.
    static constexpr int kVersion = 2;
    virtual int version() const = 0;
    virtual std::unique_ptr<ManagerEngine> manager() = 0;
    virtual std::unique_ptr<SocketEngine> socket(TcpSocket& owner) = 0;
    // The system's link; `changed` is called whenever the system reports a change of it.
    virtual std::unique_ptr<LinkEngine> link(std::function<void()> changed) = 0;

protected:
    ~NetworkBackend() = default;
};

// The backend, opened at the first call; null when it cannot be opened (said
// once in the log, and in `why`).
NetworkBackend* networkBackend(QString* why = nullptr);

} // namespace net
