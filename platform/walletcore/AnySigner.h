#pragma once

#include "walletcore/Bytes.h"

namespace tolvana::walletcore {

// Serialized SigningInput of a coin type in, serialized SigningOutput of that
// coin type out: Ethereum messages for 60, Solana for 501, Sui for 784. Bad
// input bytes give an output with ERROR_INVALID_INPUT. Throws WalletCoreError
// UnknownCoin for any other coin type (there is no output type to answer).
class AnySigner {
public:
    static Bytes sign(const Bytes& input, int coinType);
    static bool supportsCoin(int coinType);
};

} // namespace tolvana::walletcore
