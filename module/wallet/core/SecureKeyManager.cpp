#include "wallet/core/SecureKeyManager.h"

#include "os/Config.h"
#include "os/Keychain.h"
#include "os/LibCrypto.h"
#include "wallet/core/WalletCoreError.h"

#include <openssl/rand.h>

SecureKeyManager::SecureKeyManager(Keychain* keychain)
    : keychain_(keychain)
{
}

QCoro::Task<void> SecureKeyManager::initialize()
{
    initializeNow();
    co_return;
}

void SecureKeyManager::initializeNow()
{
    {
        QMutexLocker lock(&mutex_);
        if (key_)
            return;
    }
    Keychain& chain = keychain_ ? *keychain_ : Keychain::standard();
    const Keychain::Lookup found = chain.lookup(kKeychainEntry);
    // Kept anywhere else (a file beside the database, say), the key would
    // unlock the wallet for whoever copies the app's folder.
    if (found.status == Keychain::Status::Unavailable)
        throw WalletCoreError(
            QStringLiteral("no keychain is reachable (no secret service); wallet secrets are not kept unprotected"));
    // A new key over one that is only out of reach would make every protected
    // mnemonic and key unreadable for good: stop instead.
    if (found.status == Keychain::Status::Unreadable)
        throw WalletCoreError(QStringLiteral("the keychain cannot be read; the column key is left as it is"));
    std::optional<QString> stored;
    if (found.status == Keychain::Status::Found)
        stored = found.value;
    if (!stored || stored->size() != 32) {
        if (probe_ && probe_())
            throw WalletCoreError(QStringLiteral("%1: the keychain holds no column key for the protected values")
                    .arg(QLatin1String(kKeysMissingMarker)));
        unsigned char raw[24];
        if (LIBCRYPTO(RAND_bytes)(raw, sizeof raw) != 1)
            throw WalletCoreError(QStringLiteral("no secure random bytes for the column key"));
        stored = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), sizeof raw).toBase64());
        if (!chain.set(kKeychainEntry, *stored))
            throw WalletCoreError(QStringLiteral("could not store the column key in the keychain"));
    }
    QMutexLocker lock(&mutex_);
    key_ = stored;
}

std::optional<QString> SecureKeyManager::columnKey() const
{
    QMutexLocker lock(&mutex_);
    return key_;
}

QString SecureKeyManager::legacyKey()
{
    return Config::instance().string(QStringLiteral("wallet.legacyColumnKey"));
}
