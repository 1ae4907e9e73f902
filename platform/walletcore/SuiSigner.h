#pragma once

#include "walletcore/Bytes.h"
#include "walletcore/proto/walletcore_sui.pb.h"

namespace tolvana::walletcore {

// Builds the BCS transaction data of a payment (a programmable transaction
// that splits the paying coin and transfers the parts) and signs it with the
// intent prefix 0,0,0 over BLAKE2b-256. Never throws.
class SuiSigner {
public:
    static sui::SigningOutput sign(const sui::SigningInput& input);
    // Signature text (Base64 of 0x00 ‖ signature ‖ public key) over already
    // built transaction bytes; throws WalletCoreError.
    static std::string signTransactionBytes(const SecretBytes& key, const Bytes& txBytes);
};

} // namespace tolvana::walletcore
