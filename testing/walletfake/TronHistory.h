#pragma once
// The transaction list of an address on the Tron node (ChainHistory): the
// TRX transfers it sent or was sent (the node's extension API), from a block
// on, each with its block and the fee the node burnt (gettransactioninfobyid).
#include "walletfake/ChainHistory.h"

namespace fakewallet {

class TronHistory : public ChainHistory {
public:
    explicit TronHistory(QString nodeUrl);
    void list(const Ask& ask, Done done) override;

private:
    QString nodeUrl_;
};

} // namespace fakewallet
