#include "finance/FiatAccountPage.h"

#include "finance/FinanceText.h"
#include "kit/FinanceLook.h"

#include <QVBoxLayout>

namespace finance {

FiatAccountPage::FiatAccountPage(QWidget* parent)
    : AccountPageFrame(QStringLiteral("FiatAccountPage"), { look::kDarkBlue, look::kBlue }, parent)
{
    start();
}

AccountPageFrame::Texts FiatAccountPage::texts() const
{
    const auto t = [this](const char* key) { return financeText(this, QString::fromLatin1(key)); };
    return { t("accounts.fiatAccount"), t("accounts.fiatTotal"), QStringLiteral("USD"), t("accounts.loadFailed"),
        t("fiat.networkError") + QStringLiteral(": "), t("accounts.retry") };
}

void FiatAccountPage::apply(const QJsonObject& data)
{
    currencies_ = CurrencyData::fiatOf(data);
    setHeadline(engine_.run([this] { return CurrencyData::usdTotal(currencies_); }));
    showRows();
}

void FiatAccountPage::showRows()
{
    clearContent();
    for (const CurrencyData& currency : currencies_)
        content()->addWidget(fiatCurrencyRow(currency, this));
    content()->addStretch();
}

} // namespace finance
