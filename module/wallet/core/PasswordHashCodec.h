#pragma once
// Wallet password check values: "v2$" + 16-character salt + "$" + hex of a
// salted SHA-256 chain (12001 runs); older rows hold a bare MD5 hex digest,
// which verify() still accepts so that the caller can replace it.
#include <QString>
#include <optional>

class PasswordHashCodec {
public:
    static constexpr int kIterations = 12000;
    static constexpr int kSaltLength = 16;

    static QString hashForStorage(const QString& password);
    static bool verify(const QString& password, const QString& stored);
    static bool needsUpgrade(const QString& stored);
    static std::optional<QString> upgradedHashIfNeeded(const QString& password, const QString& stored);
    static QString legacyMd5(const QString& password);

    // The chain for a given salt; exposed for known-answer tests.
    static QString hashWithSalt(const QString& password, const QString& salt);
};
