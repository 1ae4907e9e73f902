#pragma once
// The transaction list of an address on the Solana node (ChainHistory): the
// transactions that named the address (getSignaturesForAddress) from a slot
// on, each read whole (getTransaction), listed as the SOL it moved: sent by
// the fee payer to the account its balance went to, or given to the address.
// The slot stands as the block number; the fee is the node's.
#include "walletfake/ChainHistory.h"

namespace fakewallet {

class SolanaHistory : public ChainHistory {
public:
    explicit SolanaHistory(QString rpcUrl);
    void list(const Ask& ask, Done done) override;

private:
    QString rpcUrl_;
};

} // namespace fakewallet
