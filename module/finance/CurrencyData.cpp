#include "finance/CurrencyData.h"

#include "finance/CurrencyFlag.h"
#include "finance/ExchangeRateService.h"
#include "finance/FinanceAmount.h"
#include "finance/FinanceText.h"
#include "kit/FinanceLook.h"
#include "kit/Palette.h"
#include "os/JsonRead.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace finance {

QList<CurrencyData> CurrencyData::fiatOf(const QJsonObject& data)
{
    QList<CurrencyData> out;
    for (const auto& [code, key] : { std::pair { "USD", "usd_amount" }, std::pair { "HKD", "hkd_amount" } }) {
        const QString text
            = JsonRead::text(data.value(QLatin1String(key)), JsonRead::Strings | JsonRead::Numbers | JsonRead::Bools)
                  .value_or(QStringLiteral("0"));
        out.append({ QString::fromLatin1(code), FinanceAmount::format(text), text });
    }
    return out;
}

QString CurrencyData::usdTotal(const QList<CurrencyData>& currencies)
{
    UsdTotal total;
    for (const CurrencyData& currency : currencies)
        total.add(currency.amountText, ExchangeRateService::instance().getRateToUsd(currency.code));
    return total.formatted();
}

QWidget* fiatCurrencyRow(const CurrencyData& currency, QWidget* parent)
{
    auto* card = new GradientBox({ palette::white }, 16, parent);
    card->setObjectName(QStringLiteral("fiatRow.") + currency.code);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->addWidget(tintedBox(CurrencyFlag::buildFlagIcon(currency.code), palette::coolGrey96, 44, 22, card));
    auto* names = new QVBoxLayout;
    names->addWidget(textLabel(currency.code + financeText(parent, QStringLiteral("accounts.accountSuffix")),
        look::kNearBlack, 16, 600, card));
    names->addWidget(
        textLabel(financeText(parent, QStringLiteral("accounts.mainAccount")), look::kGrey, 12, 400, card));
    row->addLayout(names, 1);
    auto* amounts = new QVBoxLayout;
    QLabel* available
        = textLabel(financeText(parent, QStringLiteral("accounts.available")), look::kGrey, 12, 400, card);
    available->setAlignment(Qt::AlignRight);
    QLabel* amount
        = fitLabel(currency.formattedAmount + QLatin1Char(' ') + currency.code, look::kNearBlack, 16, 700, card);
    amount->setObjectName(QStringLiteral("fiatRow.amount"));
    amount->setAlignment(Qt::AlignRight);
    amounts->addWidget(available);
    amounts->addWidget(amount);
    row->addLayout(amounts);
    return card;
}

} // namespace finance
