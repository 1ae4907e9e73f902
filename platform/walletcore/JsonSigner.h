#pragma once

#include "walletcore/Bytes.h"

#include <string>

namespace tolvana::walletcore {

// Signs a JSON description with a 32-byte key and answers text:
// - 60: the JSON form of the Ethereum SigningInput (protobuf JSON names,
//   bytes fields in Base64); answers "0x" + hex of the signed transaction.
//   A "privateKey" in the JSON is refused: the key comes from the argument.
// - 195: an object with "raw_data_hex"; answers the same object with "txID"
//   (SHA-256 of the raw data) and "signature" [65-byte r ‖ s ‖ v+27 in hex].
//   A "txID" that does not match the raw data is refused.
// - 784: an object with "txBytes" (Base64 transaction data); answers
//   {"signature": Base64 of flag ‖ signature ‖ public key}.
// Throws WalletCoreError (InvalidJson, InvalidInput, InvalidKey, UnknownCoin).
class JsonSigner {
public:
    static std::string sign(const std::string& json, const SecretBytes& key, int coinType);
};

} // namespace tolvana::walletcore
