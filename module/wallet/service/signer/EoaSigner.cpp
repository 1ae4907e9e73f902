#include "wallet/service/signer/EoaSigner.h"

#include "os/LibSodium.h"
#include "wallet/core/Keccak256.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/remote/rpc/RpcService.h"
#include "wallet/data/remote/rpc/WalletCoreLink.h"
#include "wallet/service/WalletKeys.h"
#include "wallet/utils/HexUtils.h"

#include <sodium.h>

namespace {

constexpr int kSignatureSize = 65;
constexpr char kRecoveryOffset = 27;

// Signs with the context's key and wipes the copy of it.
QByteArray signWithKey(const SignContext& context, const QByteArray& data, int coinType)
{
    if (!context.privateKey.isValid())
        throw WalletCoreError(QStringLiteral("Invalid private key"));
    QByteArray key = context.privateKey.data();
    try {
        QByteArray signature = WalletCoreLink::signRaw(key, data, coinType);
        WalletKeys::wipe(key);
        return signature;
    } catch (...) {
        WalletKeys::wipe(key);
        throw;
    }
}

// r, s and v = 27 or 28, as dapps of secp256k1 chains read a signature.
QString recoverableHex(QByteArray signature)
{
    if (signature.size() != kSignatureSize)
        throw WalletCoreError(QStringLiteral("Signing answered %1 bytes, not r, s and v").arg(signature.size()));
    signature[kSignatureSize - 1] = char(signature.at(kSignatureSize - 1) + kRecoveryOffset);
    return QString::fromLatin1(signature.toHex());
}

QByteArray prefixedHash(const QByteArray& prefix, const QByteArray& message)
{
    return Keccak256::hash(prefix + QByteArray::number(message.size()) + message);
}

QByteArray uleb128(quint64 value)
{
    QByteArray out;
    do {
        char byte = char(value & 0x7f);
        value >>= 7;
        if (value)
            byte = char(byte | 0x80);
        out.append(byte);
    } while (value);
    return out;
}

QByteArray ed25519PublicKey(const SignContext& context)
{
    QByteArray seed = context.privateKey.data();
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    const int failed = LIBSODIUM(crypto_sign_seed_keypair)(
        publicKey, secretKey, reinterpret_cast<const unsigned char*>(seed.constData()));
    LIBSODIUM(sodium_memzero)(secretKey, sizeof secretKey);
    WalletKeys::wipe(seed);
    if (failed)
        throw WalletCoreError(QStringLiteral("Invalid private key"));
    return QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey);
}

[[noreturn]] void noMessageSigning(qint64 coinType)
{
    throw WalletCoreError(QStringLiteral("Coin type %1 has no message signing").arg(coinType));
}

} // namespace

QByteArray EoaSigner::personalMessageHash(const QByteArray& message)
{
    return prefixedHash(QByteArray("\x19"
                                   "Ethereum Signed Message:\n"),
        message);
}

QByteArray EoaSigner::tronMessageHash(const QByteArray& message)
{
    return prefixedHash(QByteArray("\x19"
                                   "TRON Signed Message:\n"),
        message);
}

QByteArray EoaSigner::suiPersonalMessageDigest(const QByteArray& message)
{
    // Intent: personal message scope 3, version 0, app 0; then the bytes as a BCS vector.
    const QByteArray intentMessage = QByteArray("\x03\x00\x00", 3) + uleb128(quint64(message.size())) + message;
    unsigned char digest[32];
    LIBSODIUM(crypto_generichash)(digest, sizeof digest,
        reinterpret_cast<const unsigned char*>(intentMessage.constData()), size_t(intentMessage.size()), nullptr, 0);
    return QByteArray(reinterpret_cast<const char*>(digest), sizeof digest);
}

QString EoaSigner::signDigest(const QByteArray& digest, const PrivateKey& key)
{
    if (digest.size() != 32)
        throw WalletCoreError(QStringLiteral("A digest is 32 bytes, not %1").arg(digest.size()));
    SignContext context;
    context.privateKey = key;
    return recoverableHex(signWithKey(context, digest, int(kEthereumCoinType)));
}

QString EoaSigner::personalMessageSigner(const QByteArray& message, const QByteArray& signature)
{
    return WalletCoreLink::recoverMessageSigner(message, signature, int(kEthereumCoinType));
}

QCoro::Task<QString> EoaSigner::signMessage(qint64 coinType, SignContext context, QString message)
{
    const QByteArray bytes = hexToBytes(message);
    switch (coinType) {
    case kSolanaCoinType:
    case kSuiCoinType:
        // ed25519 message signing is what these chains' pages ask for.
        co_return QString::fromLatin1(signWithKey(context, bytes, int(coinType)).toHex());
    case kEthereumCoinType:
    case kTronCoinType:
        // Raw bytes signed by a secp256k1 key can be a transaction hash: a
        // page could have us sign away the account blind.
        throw WalletCoreError(
            QStringLiteral("Blind signing of raw bytes (eth_sign) is refused; ask for a personal message signature"));
    default:
        noMessageSigning(coinType);
    }
}

QCoro::Task<QString> EoaSigner::signPersonalMessage(qint64 coinType, SignContext context, QString message)
{
    const QByteArray bytes = hexToBytes(message);
    switch (coinType) {
    case kEthereumCoinType:
        co_return recoverableHex(signWithKey(context, personalMessageHash(bytes), int(kEthereumCoinType)));
    case kTronCoinType:
        co_return recoverableHex(signWithKey(context, tronMessageHash(bytes), int(kTronCoinType)));
    case kSolanaCoinType:
        // Solana pages verify an ed25519 signature over the message itself.
        co_return QString::fromLatin1(signWithKey(context, bytes, int(kSolanaCoinType)).toHex());
    case kSuiCoinType: {
        // Flag 0 (ed25519), the signature over the intent digest, the public key.
        const QByteArray signature = signWithKey(context, suiPersonalMessageDigest(bytes), int(kSuiCoinType));
        co_return QString::fromLatin1((QByteArray(1, '\0') + signature + ed25519PublicKey(context)).toHex());
    }
    default:
        noMessageSigning(coinType);
    }
}

QCoro::Task<QString> EoaSigner::signRawTransaction(qint64 cId, SignContext context, QVariantMap request)
{
    co_return co_await rpcService_.signRawTransaction(cId, std::move(request), std::move(context.privateKey));
}

QCoro::Task<QString> EoaSigner::signTransaction(qint64 cId, SignContext context, QVariantMap request)
{
    co_return co_await rpcService_.sendDappTransction(cId, std::move(request), std::move(context.privateKey));
}
