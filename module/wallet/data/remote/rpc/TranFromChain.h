#pragma once
// What a node says of one transaction. An empty blockHash means it is not in
// a block yet, and the other fields mean nothing then. status uses the
// wallet's transaction values: 0 final, 1 failed, 2 in a block and awaiting
// confirmations.
#include <QString>

struct TranFromChain {
    QString blockHash;
    QString blockNumber;
    QString gasUsed;
    QString effectiveGasPrice;
    int status = 0;
    // Why the chain failed it, in the chain's own words (empty otherwise).
    QString failure;

    bool operator==(const TranFromChain&) const = default;
};
