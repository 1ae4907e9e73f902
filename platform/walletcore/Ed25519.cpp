#include "walletcore/Ed25519.h"

#include "walletcore/WalletCoreError.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <sodium.h>

namespace tolvana::walletcore::ed25519 {

namespace {
void requireKey(const SecretBytes& key)
{
    if (key.size() != 32)
        throw WalletCoreError(
            ErrorCode::InvalidKey, "ed25519 private key must be 32 bytes, got " + std::to_string(key.size()));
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
    // Fixed-width numbers: several times faster than the arbitrary-size type,
    // which matters in the program-address search.
    using Number = boost::multiprecision::uint512_t;
    if (point.size() != 32)
        return false;
    static const Number p = (Number(1) << 255) - 19;
    static const Number d = (p - 121665) * Number(boost::multiprecision::powm(Number(121666), p - 2, p)) % p;
    Number y = 0;
    for (int i = 31; i >= 0; --i)
        y = (y << 8) | (i == 31 ? (point[31] & 0x7f) : point[static_cast<std::size_t>(i)]);
    y %= p;
    const Number y2 = y * y % p;
    const Number u = (y2 + p - 1) % p;
    const Number v = (d * y2 + 1) % p;
    // x^2 = u / v has a root exactly when u * v is a square (v is never 0).
    Number a = u * v % p;
    if (a == 0)
        return true;
    // Jacobi symbol of u * v by the binary algorithm: no exponentiation.
    Number n = p;
    int symbol = 1;
    while (a != 0) {
        while ((a & 1) == 0) {
            a >>= 1;
            const unsigned r = static_cast<unsigned>(n & 7);
            if (r == 3 || r == 5)
                symbol = -symbol;
        }
        std::swap(a, n);
        if ((a & 3) == 3 && (n & 3) == 3)
            symbol = -symbol;
        a %= n;
    }
    return n == 1 && symbol == 1;
}

} // namespace tolvana::walletcore::ed25519
