#pragma once

#include "walletcore/proto/walletcore_ethereum.pb.h"

namespace tolvana::walletcore {

// Legacy transactions with the EIP-155 chain id: RLP of nonce, gas price,
// gas limit, to, value, data, then v, r, s. Never throws: every failure is
// an output with an error and a message.
class EthereumSigner {
public:
    static ethereum::SigningOutput sign(const ethereum::SigningInput& input);
};

} // namespace tolvana::walletcore
