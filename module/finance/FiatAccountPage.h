#pragma once
// The fiat account: the estimated USD total of the fiat balances and one row
// per currency (US and Hong Kong dollars). Shows balances only.
#include "finance/AccountPageFrame.h"
#include "finance/CurrencyData.h"

namespace finance {

class FiatAccountPage : public AccountPageFrame {
public:
    explicit FiatAccountPage(QWidget* parent = nullptr);
    const QList<CurrencyData>& currencies() const { return currencies_; }

protected:
    Texts texts() const override;
    void apply(const QJsonObject& data) override;
    void retranslateContent() override { showRows(); }

private:
    void showRows();
    QList<CurrencyData> currencies_;
};

} // namespace finance
