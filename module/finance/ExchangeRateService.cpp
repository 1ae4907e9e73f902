#include "ExchangeRateService.h"

#include "exchange_rates_json.h"
#include "os/Log.h"
#include "veneer/EngineContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace finance {

ExchangeRateService::ExchangeRateService()
{
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray(kExchangeRatesJson)).array();
    for (const QJsonValue& row : rows)
        rates_.insert(row.toObject().value("code").toString(), row.toObject().value("usd").toDouble());
}

ExchangeRateService& ExchangeRateService::instance()
{
    veneer::EngineContext* context = veneer::EngineContext::current();
    Q_ASSERT_X(context, "ExchangeRateService", "used outside an engine");
    return context->singleton<ExchangeRateService>("finance.ExchangeRateService");
}

double ExchangeRateService::getRateToUsd(const QString& code) const
{
    const auto it = rates_.constFind(code.toUpper());
    if (it == rates_.constEnd()) {
        Log::info(QStringLiteral("【ExchangeRate】未知币种: ") + code + QStringLiteral("，使用默认汇率 1.0"));
        return 1.0;
    }
    return *it;
}

double ExchangeRateService::convertToUsd(const QString& code, double amount) const
{
    const double rate = getRateToUsd(code);
    const double result = amount * rate;
    Log::info(QStringLiteral("【ExchangeRate】%1 %2 = %3 USD (汇率: %4)").arg(amount).arg(code).arg(result).arg(rate));
    return result;
}

} // namespace finance
