#pragma once
// The fiat prices of the wallet's coins: coin id to price text in the chosen
// fiat unit, filled from the price cache, refreshed from the back end's rate
// list at once and then every 120 s, and written back to the cache. An engine
// runs one refresh timer: starting a new service's timer stops the one of the
// service started before it. Main thread only.
#include "base/Decimal.h"
#include "wallet/core/ServiceLife.h"
#include "wallet/data/api/ServiceAPi.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class DaoManager;

namespace veneer {
class EngineContext;
}

class MarketService {
public:
    // The chosen fiat unit as stored; throws "AppBridge has not been initialized" without a bridge.
    using UnitSource = std::function<QString()>;

    // Made inside the engine it serves; it keeps that engine for its later
    // steps, which run outside the engine's dispatch.
    MarketService(DaoManager& daoManager, ServiceAPi& api, UnitSource unit = {});
    ~MarketService();

    QCoro::Task<void> init();
    QCoro::Task<void> refreshMarket();
    // "0.00" when the table has no price for the coin.
    QString getSymbolPrice(const QString& coinId) const;
    // price × amount (an exact decimal text) with 2 decimals.
    QString getSymbolValution(const QString& coinId, const QString& amount) const;
    // price × amount rounded to the cent (halves away from zero), what
    // getSymbolValution writes; zero without a price.
    base::Decimal symbolValue(const QString& coinId, const base::Decimal& amount) const;
    QString getMark() const;
    static QString currencyMark();

    const QHash<QString, std::optional<QString>>& prices() const { return prices_; }
    bool refreshTimerRunning() const;

    // The shortest text that reads back as the same double, with a fraction ("0.0").
    static QString priceText(double value);
    // The short currency symbol of an ISO 4217 code (the code itself when unknown).
    static QString symbolFor(const QString& code);
    static qint64 refreshIntervalMs();

private:
    QString unitKey() const;
    void startTimer();
    // Sets a coin's price text; the parsed prices go with any change.
    void setPrice(const QString& coinId, std::optional<QString> price);

    std::weak_ptr<veneer::EngineContext> engine_;
    DaoManager& daoManager_;
    ServiceAPi& api_;
    UnitSource unit_;
    QHash<QString, std::optional<QString>> prices_;
    // The price texts read as decimals, each once while the prices stay the same.
    mutable QHash<QString, std::optional<base::Decimal>> parsedPrices_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    ServiceLife life_; // last: it ends first
};
