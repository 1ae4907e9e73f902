#pragma once
// A loopback WalletConnect version 1 bridge on a WebSocket server: a "sub"
// frame subscribes its socket to the topic (and delivers what waited for
// it), a "pub" frame goes to the topic's subscribers, or waits for the first.
// It can drop everything published (dropPublishes) and send a socket a raw
// text (sendRaw). Main thread.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QWebSocket;
class QWebSocketServer;

class WcBridgeFake : public QObject {
    Q_OBJECT
public:
    explicit WcBridgeFake(QObject* parent = nullptr);
    ~WcBridgeFake() override;

    bool listen();
    QUrl url() const; // ws://127.0.0.1:<port>
    void setDropPublishes(bool drop) { drop_ = drop; }
    // Sends a text to every subscriber of the topic.
    void sendRaw(const QString& topic, const QString& text);
    int subscriberCount(const QString& topic) const;
    QStringList publishedTopics() const { return published_; }

private:
    void onFrame(QWebSocket* socket, const QString& text);

    QWebSocketServer* server_;
    QHash<QString, QList<QPointer<QWebSocket>>> subscribers_;
    QHash<QString, QStringList> waiting_;
    QStringList published_;
    bool drop_ = false;
};
