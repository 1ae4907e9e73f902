#pragma once
// How the WalletConnect page serves one dapp: the session approval and every
// request, apart from the widgets. The page hands in what asks the user and
// what signs (Ports) and hears back through Events. Each request is answered
// by its own id. Main thread only; owned by the page, and each flow checks
// after every wait that it still exists.
#include "dapp/walletconnect/WalletConnectClient.h"
#include "wallet/screenutils/PortsCheck.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <boost/multiprecision/cpp_int.hpp>
#include <functional>
#include <optional>

class WalletConnectRequests : public QObject {
    Q_OBJECT
public:
    using BigInt = boost::multiprecision::cpp_int;

    struct Ports {
        // The session dialog; true only for the confirm button.
        std::function<QCoro::Task<bool>(QVariantMap peerMeta)> confirmSession;
        std::function<QCoro::Task<bool>(QString content)> confirmSign;
        std::function<QCoro::Task<bool>(BigInt fee, QVariantMap tx)> confirmSend;
        // The network fee for the gas limit, or the plain transfer's.
        std::function<QCoro::Task<BigInt>(std::optional<BigInt> gasLimit)> fee;
        // Signs and sends; the transaction hash.
        std::function<QCoro::Task<QString>(QVariantMap tx)> send;
        // "personal_sign" or "eth_sign" of the content; hex without "0x".
        std::function<QCoro::Task<QString>(QString method, QString content)> sign;
        // The typed-data signature; hex without "0x". Throws on a bad payload.
        std::function<QCoro::Task<QString>(QString method, QString content)> signTypedData;
        std::function<void()> showLoading;
        std::function<void()> hideLoading;
        // The ports the page calls without a fallback of its own, left empty.
        QStringList unwired() const
        {
            return PortsCheck()("confirmSession", confirmSession)("confirmSign", confirmSign)(
                "confirmSend", confirmSend)("fee", fee)("send", send)("sign", sign)("signTypedData", signTypedData)(
                "showLoading", showLoading)("hideLoading", hideLoading)
                .unwired();
        }
    };

    WalletConnectRequests(
        WalletConnectClient* client, QString address, qint64 networkId, Ports ports, QObject* parent = nullptr);

    // One incoming message of the client; its flow runs on its own.
    void handle(const QVariantMap& message);

    static QStringList handledMethods()
    {
        return { QStringLiteral("wc_sessionRequest"), QStringLiteral("eth_sendTransaction"), QStringLiteral("eth_sign"),
            QStringLiteral("personal_sign"), QStringLiteral("eth_signTypedData"),
            QStringLiteral("eth_signTypedData_v4"), QStringLiteral("wallet_switchEthereumChain"),
            QStringLiteral("wallet_addEthereumChain"), QStringLiteral("wc_sessionUpdate") };
    }

signals:
    // The dapp's metadata as the session request names it; `show` when the
    // screen should redraw with it (after approval).
    void peerMetaChanged(const QVariantMap& peerMeta, bool show);
    void approved(const QVariantMap& peerMeta);
    void signedOne();
    // The page should close (a refused session), after clearing the stored
    // session when the dapp withdrew it.
    void closeRequested(bool clearStored);
    // An answered or refused request, for the observer.
    void answered(const QString& method);

private:
    using Id = WalletConnectClient::RequestId;
    static QCoro::Task<void> session(QPointer<WalletConnectRequests> self, QVariantList params);
    static QCoro::Task<void> transaction(QPointer<WalletConnectRequests> self, QVariant params, Id id);
    static QCoro::Task<void> signing(QPointer<WalletConnectRequests> self, QString method, QVariant params, Id id);
    static QCoro::Task<void> switchChain(QPointer<WalletConnectRequests> self, QVariant params, Id id);
    static QCoro::Task<void> sessionUpdate(QPointer<WalletConnectRequests> self, QVariantList params);
    // `code` is the provider error code: 4001 only when the person refused.
    static QCoro::Task<void> reject(
        QPointer<WalletConnectRequests> self, std::optional<QString> message, Id id, int code = 4001);

    QPointer<WalletConnectClient> client_;
    QString address_;
    qint64 networkId_;

public:
    // What it was given, for the checks that the app wires every port it calls.
    const Ports& ports() const { return ports_; }

private:
    Ports ports_;
};
