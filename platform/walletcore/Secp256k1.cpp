#include "walletcore/Secp256k1.h"

#include "walletcore/WalletCoreError.h"

#include <cstring>
#include <secp256k1.h>
#include <secp256k1_recovery.h>
#include <sodium.h>

namespace tolvana::walletcore::secp256k1 {

namespace {
const secp256k1_context* context()
{
    static secp256k1_context* ctx = [] {
        secp256k1_context* c = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
        unsigned char seed[32];
        randombytes_buf(seed, sizeof seed);
        // Blinding against timing side channels; a failure only loses that.
        if (!secp256k1_context_randomize(c, seed))
            sodium_memzero(seed, sizeof seed);
        sodium_memzero(seed, sizeof seed);
        return c;
    }();
    return ctx;
}

void requireKey(const SecretBytes& key)
{
    if (key.size() != 32)
        throw WalletCoreError(
            ErrorCode::InvalidKey, "secp256k1 private key must be 32 bytes, got " + std::to_string(key.size()));
    if (!secp256k1_ec_seckey_verify(context(), key.data()))
        throw WalletCoreError(ErrorCode::InvalidKey, "not a valid secp256k1 private key");
}

Bytes serialize(const secp256k1_pubkey& pub, bool compressed)
{
    Bytes out(compressed ? 33 : 65);
    std::size_t length = out.size();
    secp256k1_ec_pubkey_serialize(
        context(), out.data(), &length, &pub, compressed ? SECP256K1_EC_COMPRESSED : SECP256K1_EC_UNCOMPRESSED);
    return out;
}

bool parse(const Bytes& bytes, secp256k1_pubkey& pub)
{
    if (bytes.size() != 33 && bytes.size() != 65)
        return false;
    return secp256k1_ec_pubkey_parse(context(), &pub, bytes.data(), bytes.size()) == 1;
}
} // namespace

bool isValidPrivateKey(const std::uint8_t* key, std::size_t size)
{
    return size == 32 && secp256k1_ec_seckey_verify(context(), key) == 1;
}

Bytes publicKey(const SecretBytes& key, bool compressed)
{
    requireKey(key);
    secp256k1_pubkey pub;
    if (!secp256k1_ec_pubkey_create(context(), &pub, key.data()))
        throw WalletCoreError(ErrorCode::InvalidKey, "not a valid secp256k1 private key");
    return serialize(pub, compressed);
}

Bytes normalizePublicKey(const Bytes& publicKey, bool compressed)
{
    secp256k1_pubkey pub;
    if (!parse(publicKey, pub))
        throw WalletCoreError(ErrorCode::InvalidPublicKey, "not a valid secp256k1 public key");
    return serialize(pub, compressed);
}

bool isValidPublicKey(const Bytes& publicKey)
{
    secp256k1_pubkey pub;
    return parse(publicKey, pub);
}

SecretBytes tweakAdd(const SecretBytes& key, const std::uint8_t* tweak32)
{
    requireKey(key);
    SecretBytes out = key;
    if (!secp256k1_ec_seckey_tweak_add(context(), out.data(), tweak32))
        throw WalletCoreError(ErrorCode::InvalidKey, "derived key is out of range");
    return out;
}

Bytes signRecoverable(const SecretBytes& key, const Bytes& digest32)
{
    if (digest32.size() != 32)
        throw WalletCoreError(
            ErrorCode::InvalidInput, "secp256k1 signs exactly 32 bytes, got " + std::to_string(digest32.size()));
    requireKey(key);
    secp256k1_ecdsa_recoverable_signature sig;
    if (!secp256k1_ecdsa_sign_recoverable(context(), &sig, digest32.data(), key.data(), nullptr, nullptr))
        throw WalletCoreError(ErrorCode::Internal, "secp256k1 signing failed");
    Bytes out(65);
    int recid = 0;
    secp256k1_ecdsa_recoverable_signature_serialize_compact(context(), out.data(), &recid, &sig);
    out[64] = static_cast<std::uint8_t>(recid);
    return out;
}

Bytes recover(const Bytes& signature65, const Bytes& digest32)
{
    if (signature65.size() != 65 || digest32.size() != 32)
        throw WalletCoreError(ErrorCode::InvalidInput, "recovery needs a 65-byte signature and 32 bytes");
    int recid = signature65[64];
    if (recid >= 27)
        recid -= 27;
    secp256k1_ecdsa_recoverable_signature sig;
    if (recid < 0 || recid > 3
        || !secp256k1_ecdsa_recoverable_signature_parse_compact(context(), &sig, signature65.data(), recid))
        throw WalletCoreError(ErrorCode::InvalidInput, "malformed recoverable signature");
    secp256k1_pubkey pub;
    if (!secp256k1_ecdsa_recover(context(), &pub, &sig, digest32.data()))
        throw WalletCoreError(ErrorCode::InvalidInput, "signature does not recover to a key");
    return serialize(pub, false);
}

} // namespace tolvana::walletcore::secp256k1
