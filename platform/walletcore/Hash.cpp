#include "walletcore/Hash.h"

#include "walletcore/WalletCoreError.h"

#include <array>
#include <cstring>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>
#include <sodium.h>

namespace tolvana::walletcore::hash {

namespace {

// OpenSSL frees its globals from an exit handler unless told otherwise, and
// the wallet core hashes on Qt's pool, whose threads are detached: one still
// freeing its own OpenSSL state while the process exits would meet the
// globals half freed and crash. Told before each of this library's calls into
// it (once: not while the library loads, whose initializers allocate nothing);
// the process's end frees the globals anyway.
void keepOpenSslUntilTheProcessEnds()
{
    [[maybe_unused]] static const bool kept = OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
}

Bytes evpDigest(const char* name, const std::uint8_t* data, std::size_t size)
{
    keepOpenSslUntilTheProcessEnds();
    std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(EVP_MD_fetch(nullptr, name, nullptr), EVP_MD_free);
    if (!md)
        throw WalletCoreError(ErrorCode::Internal, std::string("digest unavailable: ") + name);
    Bytes out(static_cast<std::size_t>(EVP_MD_get_size(md.get())));
    unsigned int length = 0;
    if (EVP_Digest(data, size, out.data(), &length, md.get(), nullptr) != 1)
        throw WalletCoreError(ErrorCode::Internal, std::string("digest failed: ") + name);
    out.resize(length);
    return out;
}

// Keccak-f[1600] in its plain form: speed is not a concern at the sizes a
// wallet hashes (addresses, transactions).
constexpr std::array<std::uint64_t, 24> kRoundConstants = {
    0x0000000000000001ULL,
    0x0000000000008082ULL,
    0x800000000000808aULL,
    0x8000000080008000ULL,
    0x000000000000808bULL,
    0x0000000080000001ULL,
    0x8000000080008081ULL,
    0x8000000000008009ULL,
    0x000000000000008aULL,
    0x0000000000000088ULL,
    0x0000000080008009ULL,
    0x000000008000000aULL,
    0x000000008000808bULL,
    0x800000000000008bULL,
    0x8000000000008089ULL,
    0x8000000000008003ULL,
    0x8000000000008002ULL,
    0x8000000000000080ULL,
    0x000000000000800aULL,
    0x800000008000000aULL,
    0x8000000080008081ULL,
    0x8000000000008080ULL,
    0x0000000080000001ULL,
    0x8000000080008008ULL,
};
constexpr std::array<int, 25> kRotations = {
    0,
    1,
    62,
    28,
    27,
    36,
    44,
    6,
    55,
    20,
    3,
    10,
    43,
    25,
    39,
    41,
    45,
    15,
    21,
    8,
    18,
    2,
    61,
    56,
    14,
};

std::uint64_t rotl(std::uint64_t v, int n)
{
    return n == 0 ? v : (v << n) | (v >> (64 - n));
}

void keccakF(std::array<std::uint64_t, 25>& a)
{
    for (std::uint64_t rc : kRoundConstants) {
        std::uint64_t c[5], d[5];
        for (int x = 0; x < 5; ++x)
            c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
        for (int x = 0; x < 5; ++x)
            d[x] = c[(x + 4) % 5] ^ rotl(c[(x + 1) % 5], 1);
        for (int i = 0; i < 25; ++i)
            a[i] ^= d[i % 5];
        std::array<std::uint64_t, 25> b {};
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                b[y + 5 * ((2 * x + 3 * y) % 5)] = rotl(a[x + 5 * y], kRotations[x + 5 * y]);
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                a[x + 5 * y] = b[x + 5 * y] ^ (~b[(x + 1) % 5 + 5 * y] & b[(x + 2) % 5 + 5 * y]);
        a[0] ^= rc;
    }
}

Bytes sponge256(const std::uint8_t* data, std::size_t size, std::uint8_t domain)
{
    constexpr std::size_t rate = 136;
    std::array<std::uint64_t, 25> state {};
    auto absorb = [&state](const std::uint8_t* block) {
        for (std::size_t i = 0; i < rate / 8; ++i) {
            std::uint64_t lane = 0;
            for (int b = 7; b >= 0; --b)
                lane = (lane << 8) | block[i * 8 + static_cast<std::size_t>(b)];
            state[i] ^= lane;
        }
        keccakF(state);
    };
    while (size >= rate) {
        absorb(data);
        data += rate;
        size -= rate;
    }
    std::array<std::uint8_t, rate> last {};
    if (size)
        std::memcpy(last.data(), data, size);
    last[size] ^= domain;
    last[rate - 1] ^= 0x80;
    absorb(last.data());
    Bytes out(32);
    for (std::size_t i = 0; i < 32; ++i)
        out[i] = static_cast<std::uint8_t>(state[i / 8] >> (8 * (i % 8)));
    return out;
}

} // namespace

Bytes sha256(const std::uint8_t* data, std::size_t size)
{
    keepOpenSslUntilTheProcessEnds();
    Bytes out(SHA256_DIGEST_LENGTH);
    SHA256(data, size, out.data());
    return out;
}

Bytes doubleSha256(const Bytes& data)
{
    return sha256(sha256(data));
}

Bytes sha512(const Bytes& data)
{
    keepOpenSslUntilTheProcessEnds();
    Bytes out(SHA512_DIGEST_LENGTH);
    SHA512(data.data(), data.size(), out.data());
    return out;
}

SecretBytes hmacSha512(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* data, std::size_t dataSize)
{
    keepOpenSslUntilTheProcessEnds();
    requireIntSize(keySize, "HMAC key");
    SecretBytes out(64);
    unsigned int length = 0;
    if (!HMAC(EVP_sha512(), key, static_cast<int>(keySize), data, dataSize, out.data(), &length) || length != 64)
        throw WalletCoreError(ErrorCode::Internal, "HMAC-SHA512 failed");
    return out;
}

SecretBytes pbkdf2HmacSha512(std::string_view password, std::string_view salt, int iterations, std::size_t length)
{
    keepOpenSslUntilTheProcessEnds();
    requireIntSize(password.size(), "PBKDF2 password");
    requireIntSize(salt.size(), "PBKDF2 salt");
    requireIntSize(length, "PBKDF2 output");
    SecretBytes out(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
            reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
            EVP_sha512(), static_cast<int>(length), out.data())
        != 1)
        throw WalletCoreError(ErrorCode::Internal, "PBKDF2 failed");
    return out;
}

Bytes ripemd160(const Bytes& data)
{
    return evpDigest("RIPEMD160", data.data(), data.size());
}

Bytes hash160(const Bytes& data)
{
    return ripemd160(sha256(data));
}

Bytes keccak256(const std::uint8_t* data, std::size_t size)
{
    return sponge256(data, size, 0x01);
}

Bytes sha3_256(const std::uint8_t* data, std::size_t size)
{
    return sponge256(data, size, 0x06);
}

Bytes blake2b256(const Bytes& data)
{
    Bytes out(32);
    crypto_generichash(out.data(), out.size(), data.data(), data.size(), nullptr, 0);
    return out;
}

} // namespace tolvana::walletcore::hash
