#include "wallet/data/db/MarketDao.h"

#include "wallet/data/db/DaoSupport.h"

using namespace daosupport;

QCoro::Task<qint64> MarketDao::insertOrUpdateMarketPrice(QString coinId, QString priceJson)
{
    co_return co_await attachedDatabase.run<qint64>([coinId, priceJson](Connection& c) {
        const auto found = singleOrNone<MarketCache>(c, QStringLiteral("WHERE coin_id = ?"), { coinId });
        if (!found) {
            MarketCachesCompanion values;
            values.setPriceUsd(priceJson).setSymbol(coinId).setCoinId(coinId);
            return insert(c, values);
        }
        c.execute(QStringLiteral("UPDATE market_caches SET price_usd = ? WHERE market_id = ?"),
            { priceJson, qlonglong(found->marketId()) });
        return found->marketId();
    });
}

QCoro::Task<QList<MarketCache>> MarketDao::getAllMarketPrices()
{
    co_return co_await attachedDatabase.run<QList<MarketCache>>([](Connection& c) { return select<MarketCache>(c); });
}
