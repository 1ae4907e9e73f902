#pragma once

#include "walletcore/Bytes.h"

namespace tolvana::walletcore::ed25519 {

// Keys are the 32-byte seeds of RFC 8032; public keys are 32 bytes.
Bytes publicKey(const SecretBytes& key);
Bytes sign(const SecretBytes& key, const std::uint8_t* message, std::size_t size);
inline Bytes sign(const SecretBytes& key, const Bytes& message)
{
    return sign(key, message.data(), message.size());
}
bool verify(const Bytes& publicKey, const Bytes& signature, const Bytes& message);
// True when the 32 bytes decompress to a point of the curve, whatever its
// subgroup. Program-derived addresses must not be on the curve, and that
// is the only test that decides it (a subgroup check would not).
bool isOnCurve(const Bytes& point);

} // namespace tolvana::walletcore::ed25519
