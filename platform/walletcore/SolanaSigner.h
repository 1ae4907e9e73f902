#pragma once

#include "walletcore/proto/walletcore_solana.pb.h"

namespace tolvana::walletcore {

// SOL transfers, SPL TransferChecked (with or without creating the
// recipient's associated account), compute-budget priority fees and raw v0
// messages. The output is Base58 of the signed transaction. Never throws.
class SolanaSigner {
public:
    static solana::SigningOutput sign(const solana::SigningInput& input);
};

} // namespace tolvana::walletcore
