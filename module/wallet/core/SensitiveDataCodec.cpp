#include "wallet/core/SensitiveDataCodec.h"

#include "wallet/core/AESUtil.h"
#include "wallet/core/SecureKeyManager.h"
#include "wallet/core/WalletCoreError.h"

bool SensitiveDataCodec::isProtected(const QString& value)
{
    return value.startsWith(kPrefixV2) || value.startsWith(kPrefixV1);
}

QString SensitiveDataCodec::protectIfNeeded(const QString& value) const
{
    if (value.isEmpty() || isProtected(value))
        return value;
    const auto key = keys_.columnKey();
    if (!key)
        throw WalletCoreError(QStringLiteral("the column key is not loaded; refusing to protect a value"));
    return kPrefixV2 + AESUtil::encrypt2Base64(*key, value);
}

QString SensitiveDataCodec::unprotectOrOriginal(const QString& value) const
{
    const bool v2 = value.startsWith(kPrefixV2);
    if (!v2 && !value.startsWith(kPrefixV1))
        return value;
    try {
        if (v2)
            return AESUtil::decrypt2Base64(
                keys_.columnKey().value_or(SecureKeyManager::legacyKey()), value.mid(kPrefixV2.size()));
        return AESUtil::decrypt2Base64(SecureKeyManager::legacyKey(), value.mid(kPrefixV1.size()));
    } catch (const WalletCoreError& e) {
        // Handed on as it is, the cipher text would be taken for the key or
        // the mnemonic itself.
        throw WalletCoreError(QStringLiteral("%1: %2").arg(QLatin1String(kUndecryptableMarker), e.message()));
    }
}
