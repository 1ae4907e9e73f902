#pragma once
// Wallet password check values. New values are libsodium Argon2id strings
// ("$argon2id$..."); older rows hold "v2$" + 16-character salt + "$" + hex of
// a salted SHA-256 chain (12001 runs) or a bare MD5 hex digest. verify()
// accepts all three so that the caller can replace an older one; every
// comparison is constant-time. Hashing is deliberately slow and memory-hard:
// call it off the UI thread (the async forms run it on the global queue).
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class PasswordHashCodec {
public:
    static constexpr int kIterations = 12000;
    static constexpr int kSaltLength = 16;

    // An Argon2id string. Throws WalletCoreError when hashing is impossible.
    static QString hashForStorage(const QString& password);
    static bool verify(const QString& password, const QString& stored);
    static bool needsUpgrade(const QString& stored);
    static std::optional<QString> upgradedHashIfNeeded(const QString& password, const QString& stored);
    static QString legacyMd5(const QString& password);
    static bool isArgon2id(const QString& stored);

    // The same work on a worker thread; the result comes back to the awaiting thread.
    static QCoro::Task<QString> hashForStorageAsync(QString password);
    static QCoro::Task<bool> verifyAsync(QString password, QString stored);
    static QCoro::Task<std::optional<QString>> upgradedHashIfNeededAsync(QString password, QString stored);

    // The older chain for a given salt; exposed for known-answer tests.
    static QString hashWithSalt(const QString& password, const QString& salt);
};
