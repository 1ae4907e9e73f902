#pragma once
// Connection URI tests, and the three stored values of the last session in
// the wallet's local storage: the URI (it carries the session key, so it is
// kept only protected by the wallet's column codec), the dapp's metadata and
// the version 2 state snapshot. Main thread only.
#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <optional>

class WalletConnectSessionStorage {
public:
    static inline const QString kUriKey = QStringLiteral("walletConnect");
    static inline const QString kPeerMetaKey = QStringLiteral("peerMeta");
    static inline const QString kV2StateKey = QStringLiteral("walletConnectV2State");

    static bool isValidWalletConnectUri(const QString& text);
    static std::optional<qint64> parseWalletConnectVersion(const QString& text);
    static bool isWalletConnectV2Uri(const QString& text);

    // Absent when none is stored or the stored value cannot be read back.
    static QCoro::Task<std::optional<QString>> loadSessionUri();
    static QCoro::Task<std::optional<QVariantMap>> loadPeerMeta();
    // Throws when the URI cannot be protected (no column key).
    static QCoro::Task<void> saveSession(QVariantMap peerMeta, QString uri);
    static QCoro::Task<void> saveV2State(QVariantMap state);
    static QCoro::Task<void> clearSession();
};
