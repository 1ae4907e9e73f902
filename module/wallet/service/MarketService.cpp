#include "wallet/service/MarketService.h"

#include "base/Common.h"
#include "base/Decimal.h"
#include "os/Config.h"
#include "os/Log.h"
#include "os/Timer.h"
#include "veneer/EngineContext.h"
#include "wallet/core/WalletCoreError.h"
#include "wallet/data/db/DaoManager.h"
#include "wallet/utils/NimboWalletAppBridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <charconv>

namespace {

// The engine's one refresh timer and the service it belongs to.
struct MarketTimerSlot {
    std::unique_ptr<Timer> timer;
    const MarketService* owner = nullptr;
};

MarketTimerSlot* timerSlot(const std::weak_ptr<veneer::EngineContext>& weak)
{
    const auto engine = weak.lock();
    return engine ? &engine->singleton<MarketTimerSlot>("wallet.marketTimer") : nullptr;
}

std::weak_ptr<veneer::EngineContext> currentEngine()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    return engine ? engine->weak_from_this() : std::weak_ptr<veneer::EngineContext>();
}

QString defaultUnit()
{
    return requireAppBridge().readUnit();
}

QString jsonText(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isString())
        return QString::fromUtf8(QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    if (value.isDouble())
        return MarketService::priceText(value.toDouble());
    return QStringLiteral("null");
}

QString entryText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return QString();
}

} // namespace

MarketService::MarketService(DaoManager& daoManager, ServiceAPi& api, UnitSource unit)
    : engine_(currentEngine())
    , daoManager_(daoManager)
    , api_(api)
    , unit_(unit ? std::move(unit) : UnitSource(defaultUnit))
{
}

MarketService::~MarketService()
{
    *alive_ = false;
    if (MarketTimerSlot* slot = timerSlot(engine_); slot && slot->owner == this) {
        slot->timer.reset();
        slot->owner = nullptr;
    }
}

qint64 MarketService::refreshIntervalMs()
{
    return Config::instance().integer(QStringLiteral("wallet.market.refreshMs"), 120000);
}

QString MarketService::priceText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}

QString MarketService::unitKey() const
{
    const auto engine = engine_.lock();
    std::optional<veneer::EngineContext::Scope> scope;
    if (engine)
        scope.emplace(engine.get());
    const QString unit = unit_();
    return (unit.isEmpty() ? QStringLiteral("USD") : unit).toLower();
}

QCoro::Task<void> MarketService::init()
{
    const ServiceLife::Watch alive = life_.watch();
    const QList<MarketCache> rows = co_await daoManager_.marketDao().getAllMarketPrices();
    alive.check();
    for (const MarketCache& row : rows) {
        try {
            const QString unit = unitKey();
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(row.priceUsd().toUtf8(), &error);
            if (error.error != QJsonParseError::NoError)
                throw WalletCoreError(error.errorString());
            setPrice(row.coinId(), priceText(kit::StringCommon::safeToDouble(entryText(doc.object().value(unit)))));
        } catch (const std::exception& e) {
            setPrice(row.coinId(), priceText(kit::StringCommon::safeToDouble(row.priceUsd())));
            Log::error(QStringLiteral("MarketService.init decode market cache failed: ") + QString::fromUtf8(e.what()));
        }
    }
    co_await refreshMarket();
    alive.check();
    startTimer();
}

void MarketService::startTimer()
{
    MarketTimerSlot* slot = timerSlot(engine_);
    if (!slot)
        return;
    // One timer per engine: the earlier service's timer goes with this reset.
    slot->timer = std::make_unique<Timer>();
    slot->owner = this;
    std::weak_ptr<bool> alive = alive_;
    slot->timer->setCallback([this, alive] {
        if (!alive.lock() || !*alive.lock())
            return;
        [](MarketService* self) -> QCoro::Task<void> {
            try {
                co_await self->refreshMarket();
            } catch (const std::exception& e) {
                Log::warn(QStringLiteral("market refresh failed: ") + QString::fromUtf8(e.what()));
            }
        }(this);
    });
    slot->timer->start(refreshIntervalMs(), true);
}

bool MarketService::refreshTimerRunning() const
{
    const MarketTimerSlot* slot = timerSlot(engine_);
    return slot && slot->owner == this && slot->timer && slot->timer->isActive();
}

QCoro::Task<void> MarketService::refreshMarket()
{
    const ServiceLife::Watch alive = life_.watch();
    const QList<QPair<QString, QJsonValue>> rates = co_await api_.getMarketList();
    for (const auto& [coinId, value] : rates) {
        alive.check();
        co_await daoManager_.marketDao().insertOrUpdateMarketPrice(coinId, jsonText(value));
        alive.check();
        const QString unit = unitKey();
        if (value.isArray() && value.toArray().isEmpty())
            setPrice(coinId, std::nullopt);
        else
            setPrice(coinId, priceText(kit::StringCommon::safeToDouble(entryText(value.toObject().value(unit)))));
    }
}

QString MarketService::getSymbolPrice(const QString& coinId) const
{
    const std::optional<QString> price = prices_.value(coinId);
    return price ? *price : QStringLiteral("0.00");
}

QString MarketService::getSymbolValution(const QString& coinId, const QString& amount) const
{
    // A valuation is money shown: rounded once, halves away from zero, to the cent.
    const std::optional<base::Decimal> held = base::Decimal::parse(amount);
    if (!held)
        return QStringLiteral("0.00");
    return symbolValue(coinId, *held).toFixed(2, base::Decimal::Rounding::HalfAwayFromZero);
}

void MarketService::setPrice(const QString& coinId, std::optional<QString> price)
{
    prices_.insert(coinId, std::move(price));
    parsedPrices_.clear();
}

base::Decimal MarketService::symbolValue(const QString& coinId, const base::Decimal& amount) const
{
    auto parsed = parsedPrices_.constFind(coinId);
    if (parsed == parsedPrices_.cend())
        parsed = parsedPrices_.insert(coinId, base::Decimal::parse(getSymbolPrice(coinId)));
    const std::optional<base::Decimal>& price = *parsed;
    if (!price)
        return base::Decimal();
    return (*price * amount).rounded(2, base::Decimal::Rounding::HalfAwayFromZero);
}

QString MarketService::symbolFor(const QString& code)
{
    // The shortest symbol the locales give for the code, the most used one among equals.
    static const QHash<QString, QString> symbols = [] {
        QHash<QString, QHash<QString, int>> seen;
        for (const QLocale& locale :
            QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            const QString iso = locale.currencySymbol(QLocale::CurrencyIsoCode);
            const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
            if (!iso.isEmpty() && !symbol.isEmpty())
                ++seen[iso][symbol];
        }
        QHash<QString, QString> out;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            QString best;
            int bestCount = 0;
            for (auto s = it->cbegin(); s != it->cend(); ++s)
                if (best.isEmpty() || s.key().size() < best.size()
                    || (s.key().size() == best.size() && s.value() > bestCount)) {
                    best = s.key();
                    bestCount = s.value();
                }
            out.insert(it.key(), best);
        }
        return out;
    }();
    return symbols.value(code.toUpper(), code.toUpper());
}

QString MarketService::getMark() const
{
    const auto engine = engine_.lock();
    std::optional<veneer::EngineContext::Scope> scope;
    if (engine)
        scope.emplace(engine.get());
    return symbolFor(requireAppBridge().readUnit().toUpper());
}

QString MarketService::currencyMark()
{
    return symbolFor(requireAppBridge().readUnit().toUpper());
}
