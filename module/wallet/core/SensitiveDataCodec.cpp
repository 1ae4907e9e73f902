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
    try {
        if (value.startsWith(kPrefixV2)) {
            const QString key = keys_.columnKey().value_or(SecureKeyManager::legacyKey());
            return AESUtil::decrypt2Base64(key, value.mid(kPrefixV2.size()));
        }
        if (value.startsWith(kPrefixV1))
            return AESUtil::decrypt2Base64(SecureKeyManager::legacyKey(), value.mid(kPrefixV1.size()));
    } catch (const WalletCoreError&) {
    }
    return value;
}
