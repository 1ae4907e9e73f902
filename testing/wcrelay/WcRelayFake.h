#pragma once
// A loopback WalletConnect version 2 relay: JSON-RPC over a WebSocket with
// irn_subscribe, irn_batchSubscribe, irn_unsubscribe, irn_publish and
// irn_batchFetchMessages. A published message goes to the topic's other
// subscribers as irn_subscription and is kept for later subscribers, as the
// relay keeps messages until their ttl. Clients' tokens are not checked.
// Main thread.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

class QWebSocket;
class QWebSocketServer;

class WcRelayFake : public QObject {
    Q_OBJECT
public:
    explicit WcRelayFake(QObject* parent = nullptr);
    ~WcRelayFake() override;

    bool listen();
    QUrl url() const;
    // Every publish seen, in order: topic and tag.
    QList<std::pair<QString, int>> published() const { return published_; }

private:
    struct Stored {
        QString topic;
        QString message;
        int tag = 0;
        qint64 publishedAt = 0;
        QWebSocket* from = nullptr;
    };
    void onFrame(QWebSocket* socket, const QString& text);
    void deliver(QWebSocket* socket, const Stored& message);

    QWebSocketServer* server_;
    QHash<QString, QList<QPointer<QWebSocket>>> subscribers_;
    QList<Stored> stored_;
    QHash<QWebSocket*, QSet<int>> delivered_;
    QList<std::pair<QString, int>> published_;
    qint64 nextId_ = 1;
};
