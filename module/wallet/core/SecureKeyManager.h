#pragma once
// Loads or makes the wallet's column key and keeps it for the codec. One per
// engine (owned by whoever runs the wallet); the key itself lives in the
// keychain under "nimbo_wallet_db_key_v2". initialize() runs on the main
// thread; columnKey() may be read from the database worker too.
#include <QMutex>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class Keychain;

class SecureKeyManager {
public:
    static inline const QString kKeychainEntry = QStringLiteral("nimbo_wallet_db_key_v2");

    // keychain: not owned; nullptr uses Keychain::standard() at initialize().
    explicit SecureKeyManager(Keychain* keychain = nullptr);

    // Keychain failures are thrown as WalletCoreError, an unreadable keychain
    // included: it is never answered with a new key. Without a keychain (no
    // secret service) no key is made at all. Every message names the keychain.
    // A key missing while protected values exist (the keyring was lost) is
    // thrown with kKeysMissingMarker: a new key would leave them unreadable.
    QCoro::Task<void> initialize();
    void initializeNow();

    static constexpr const char* kKeysMissingMarker = "the wallet keys are not available on this device";
    // Whether values protected under the stored key exist; asked before a new
    // key is made (none set: nothing is protected yet).
    void setProtectedValuesProbe(std::function<bool()> probe) { probe_ = std::move(probe); }

    std::optional<QString> columnKey() const;
    // The key "enc:v1:" values were written with; a setting, not a literal.
    static QString legacyKey();

private:
    Keychain* keychain_;
    mutable QMutex mutex_;
    std::optional<QString> key_;
    std::function<bool()> probe_;
};
