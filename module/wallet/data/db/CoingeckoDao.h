#pragma once
// The coingecko_maps table has no operations of its own.
#include "wallet/data/db/DaoBase.h"

class CoingeckoDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& coingeckoMaps() const { return attachedDatabase.coingeckoMaps(); }
};
