#pragma once

#include "walletcore/Bytes.h"

namespace tolvana::walletcore::secp256k1 {

bool isValidPrivateKey(const std::uint8_t* key, std::size_t size);
// 33-byte compressed or 65-byte uncompressed (0x04 ‖ x ‖ y) public key.
Bytes publicKey(const SecretBytes& key, bool compressed);
// Re-serialises a 33- or 65-byte public key; throws InvalidPublicKey.
Bytes normalizePublicKey(const Bytes& publicKey, bool compressed);
bool isValidPublicKey(const Bytes& publicKey);
// key + tweak mod n, for BIP-32 children; throws InvalidKey when the result
// is not a key (odds below 2^-127), which fails that derivation.
SecretBytes tweakAdd(const SecretBytes& key, const std::uint8_t* tweak32);
// Deterministic (RFC 6979) recoverable signature over exactly 32 bytes, low
// S: r ‖ s ‖ recovery id (0 or 1). Throws InvalidInput for another length.
Bytes signRecoverable(const SecretBytes& key, const Bytes& digest32);
// The uncompressed public key that made the 65-byte signature (recovery id
// 0..3, or 27..30); throws InvalidInput.
Bytes recover(const Bytes& signature65, const Bytes& digest32);

} // namespace tolvana::walletcore::secp256k1
