#include "walletcore/Ed25519.h"

#include "walletcore/WalletCoreError.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <sodium.h>

namespace tolvana::walletcore::ed25519 {

namespace {
void requireKey(const SecretBytes& key)
{
    if (key.size() != 32)
        throw WalletCoreError(ErrorCode::InvalidKey,
                              "ed25519 private key must be 32 bytes, got " + std::to_string(key.size()));
}

// The expanded secret key libsodium signs with: seed ‖ public key.
SecretBytes expanded(const SecretBytes& key, Bytes* publicKeyOut)
{
    requireKey(key);
    SecretBytes secret(crypto_sign_SECRETKEYBYTES);
    Bytes pub(crypto_sign_PUBLICKEYBYTES);
    crypto_sign_seed_keypair(pub.data(), secret.data(), key.data());
    if (publicKeyOut)
        *publicKeyOut = pub;
    return secret;
}
} // namespace

Bytes publicKey(const SecretBytes& key)
{
    Bytes pub;
    expanded(key, &pub);
    return pub;
}

Bytes sign(const SecretBytes& key, const std::uint8_t* message, std::size_t size)
{
    const SecretBytes secret = expanded(key, nullptr);
    Bytes sig(crypto_sign_BYTES);
    crypto_sign_detached(sig.data(), nullptr, message, size, secret.data());
    return sig;
}

bool verify(const Bytes& publicKey, const Bytes& signature, const Bytes& message)
{
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), publicKey.data()) == 0;
}

bool isOnCurve(const Bytes& point)
{
    using boost::multiprecision::cpp_int;
    if (point.size() != 32)
        return false;
    static const cpp_int p = (cpp_int(1) << 255) - 19;
    auto inverse = [](const cpp_int& a) -> cpp_int { return cpp_int(boost::multiprecision::powm(a, p - 2, p)); };
    static const cpp_int d = (p - 121665) * inverse(cpp_int(121666)) % p;
    cpp_int y = 0;
    for (int i = 31; i >= 0; --i)
        y = (y << 8) | (i == 31 ? (point[31] & 0x7f) : point[static_cast<std::size_t>(i)]);
    y %= p;
    const cpp_int y2 = y * y % p;
    const cpp_int u = (y2 + p - 1) % p;
    const cpp_int v = (d * y2 + 1) % p;
    const cpp_int x2 = u * inverse(v) % p;
    if (x2 == 0)
        return true;
    return cpp_int(boost::multiprecision::powm(x2, (p - 1) / 2, p)) == 1;
}

} // namespace tolvana::walletcore::ed25519
