#pragma once
// The market_caches table: the last known fiat prices per coin id.
#include "wallet/data/db/DaoBase.h"

class MarketDao : public DaoBase {
public:
    using DaoBase::DaoBase;
    const TableMeta& marketCaches() const { return attachedDatabase.marketCaches(); }

    QCoro::Task<qint64> insertOrUpdateMarketPrice(QString coinId, QString priceJson);
    QCoro::Task<QList<MarketCache>> getAllMarketPrices();
};
