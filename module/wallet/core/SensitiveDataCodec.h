#pragma once
// Protects the wallet's secret columns: "enc:v2:" + Base64 of AES-256-ECB under
// the column key. The same value gives the same text under one key, which
// lookups by secret rely on. Reads "enc:v1:" values under the legacy key.
// Safe from any thread once the key manager has been initialised.
#include <QString>

class SecureKeyManager;

class SensitiveDataCodec {
public:
    static inline const QString kPrefixV2 = QStringLiteral("enc:v2:");
    static inline const QString kPrefixV1 = QStringLiteral("enc:v1:");

    explicit SensitiveDataCodec(const SecureKeyManager& keys)
        : keys_(keys)
    {
    }

    static bool isProtected(const QString& value);
    // Throws WalletCoreError when a value needs protecting and no column key is
    // loaded: writing it under the legacy key would make it unreadable later.
    QString protectIfNeeded(const QString& value) const;
    // A value without a prefix comes back unchanged; a protected value that
    // does not decrypt (another column key, damaged text) throws
    // WalletCoreError, whose message starts with kUndecryptableMarker.
    QString unprotectOrOriginal(const QString& value) const;
    static constexpr const char* kUndecryptableMarker = "a protected wallet value does not decrypt";

private:
    const SecureKeyManager& keys_;
};
