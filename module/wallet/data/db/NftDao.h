#pragma once
// The nft_details table has no operations of its own.
#include "wallet/data/db/DaoBase.h"

class NftDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& nftDetails() const { return attachedDatabase.nftDetails(); }
};
