#pragma once
// Owns the one TCP socket to the IM server: connects (optionally with TLS and
// host-name validation), reads frames and hands each body to the receiver.
// Main thread only, except isConnectedFromAnyThread().
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>

namespace net {
class TcpSocket;
}

class LocalSocketProvider : public QObject {
    Q_OBJECT
public:
    // Above the hundred sends a burst may queue in one turn: the
    // acknowledgements keep up with the sends instead of piling up unread.
    static constexpr int kFramesPerTurn = 128;
    // A turn also ends once its frames took this long, whatever their number:
    // some frames cost far more to handle than others. A timer or a paint due
    // meanwhile can wait for two turns, so a turn keeps well under half of a
    // 16 ms frame, leaving room for what else the turn runs.
    static constexpr int kTurnBudgetMs = 4;

    using ConnectionObserver = std::function<void(bool)>;

    static LocalSocketProvider& sharedInstance();

    // Closes the current socket and makes a new, unconnected one.
    net::TcpSocket* resetLocalSocket();
    // The current socket when connected, else a new one.
    net::TcpSocket* getLocalSocket();
    bool isLocalSocketReady() const;
    // The same question from another thread.
    bool isConnectedFromAnyThread() const { return connected_.load(); }
    // 205 without a server host (the completion is then not kept), 202 when the
    // socket cannot start connecting, else 0; the outcome arrives later.
    int tryConnectToHost(QString* error, net::TcpSocket* socket, ConnectionObserver completion);
    void setConnectionObserver(ConnectionObserver observer);
    void closeLocalSocket();

private:
    LocalSocketProvider() = default;
    void attach(net::TcpSocket* socket);
    // Detaches and forgets the current socket; the disconnect path runs later
    // from the main queue when it was connecting or connected.
    void dropSocket();
    void didConnect(net::TcpSocket* socket);
    void whenDidConnect(net::TcpSocket* socket);
    // Handles at most kFramesPerTurn buffered frames, or those that fit in
    // kTurnBudgetMs, then yields to the event loop and goes on from the main
    // queue, so that a burst never holds the main thread for long. Frames keep
    // their order; each is handled once.
    void readFrames(net::TcpSocket* socket);
    void readMoreLater();
    void socketDidDisconnect(const QString& error);

    QPointer<net::TcpSocket> localSocket_;
    ConnectionObserver connectionCompletionOnce_;
    std::atomic<bool> connected_ { false };
    // Frame reading: a header is awaited while bodyLength_ is 0.
    bool tlsPending_ = false;
    bool reading_ = false;
    bool moreQueued_ = false;
    qint32 bodyLength_ = 0;
};
