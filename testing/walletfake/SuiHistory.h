#pragma once
// The transaction list of an address on the Sui node (ChainHistory): the
// transactions it sent or was given coins in (suix_queryTransactionBlocks)
// from a checkpoint on, listed as the SUI they moved by their balance
// changes. The checkpoint stands as the block number; the fee is the gas the
// node charged.
#include "walletfake/ChainHistory.h"

namespace fakewallet {

class SuiHistory : public ChainHistory {
public:
    explicit SuiHistory(QString rpcUrl);
    void list(const Ask& ask, Done done) override;

private:
    struct Read;
    void readPage(std::shared_ptr<Read> read, const QJsonValue& cursor);

    QString rpcUrl_;
};

} // namespace fakewallet
