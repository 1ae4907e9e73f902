#pragma once
// One version 1 bridge connection: subscribes to the handshake topic and to
// the wallet's own id, decrypts the dapp's requests and publishes encrypted
// JSON-RPC replies to the dapp's id. Connects on construction, never
// reconnects. Replies carry the id they are given, else that of the latest
// request received. Main thread only.
#include "dapp/walletconnect/WCConfig.h"
#include "dapp/walletconnect/WalletConnectLifecycleEvent.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <optional>

class WebSocket;

class WalletConnectWs : public QObject {
    Q_OBJECT
public:
    static constexpr int kPingIntervalMs = 5000;

    explicit WalletConnectWs(WCConfig config, QObject* parent = nullptr);
    ~WalletConnectWs() override;

    const WCConfig& config() const { return config_; }
    qint64 lastRequestId() const { return lastRequestId_; }
    std::optional<QString> remotePeerId() const { return remotePeerId_; }

    void subscribe(const QString& topic);
    // Dropped when the socket is not open.
    void send(const QString& text);
    void encryptAndSend(const QString& plain);

    void request(const QString& result, std::optional<qint64> id = std::nullopt);
    void requestDynamic(std::optional<qint64> id = std::nullopt);
    void rejectRequest(const std::optional<QString>& message, std::optional<qint64> id = std::nullopt);
    void approveSession(bool approved, std::optional<QStringList> accounts, std::optional<qint64> chainId);
    void killSession();
    void disconnect();

signals:
    void message(const QVariantMap& message);
    void lifecycle(const WalletConnectLifecycleEvent& event);

private:
    void connect();
    void onText(const QString& text);
    void reply(const QJsonObject& body, std::optional<qint64> id);
    void _emitLifecycle(WalletConnectLifecycleType type, std::optional<QString> message = std::nullopt);

    WCConfig config_;
    QPointer<WebSocket> socket_;
    bool open_ = false; // the send channel
    bool closed_ = false; // the lifecycle stream
    qint64 lastRequestId_ = -1;
    std::optional<QString> remotePeerId_;
    QTimer ping_;
};
