#pragma once

#include "walletcore/Bytes.h"

#include <string_view>

namespace tolvana::walletcore::hash {

Bytes sha256(const std::uint8_t* data, std::size_t size);
inline Bytes sha256(const Bytes& data)
{
    return sha256(data.data(), data.size());
}
Bytes doubleSha256(const Bytes& data);
Bytes sha512(const Bytes& data);
SecretBytes hmacSha512(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* data, std::size_t dataSize);
SecretBytes pbkdf2HmacSha512(std::string_view password, std::string_view salt, int iterations, std::size_t length);
Bytes ripemd160(const Bytes& data);
Bytes hash160(const Bytes& data); // RIPEMD-160 of SHA-256

// Ethereum's Keccak-256: the original padding (0x01), not SHA3-256 (0x06).
Bytes keccak256(const std::uint8_t* data, std::size_t size);
inline Bytes keccak256(const Bytes& data)
{
    return keccak256(data.data(), data.size());
}
inline Bytes keccak256(std::string_view text)
{
    return keccak256(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
// SHA3-256 over the same sponge; it lets the sponge be checked against the
// many published SHA-3 vectors.
Bytes sha3_256(const std::uint8_t* data, std::size_t size);

Bytes blake2b256(const Bytes& data);

} // namespace tolvana::walletcore::hash
