#include "ReceiveBottomSheet.h"

#include "FinanceOptionSheet.h"
#include "shell/AppStrings.h"

namespace finance {

FinanceOptionSheet* ReceiveBottomSheet::build(
    QWidget* context, std::function<void()> onChainRecharge, std::function<void()> onIdReceive)
{
    const shell::AppStrings s = shell::S(context);
    return new FinanceOptionSheet(QStringLiteral("receiveSheet"), s.receivePayment(),
        { { s.chainRechargeTitle(), s.chainRechargeDesc(), std::move(onChainRecharge) },
            { s.idReceive(), s.idReceiveDesc(), std::move(onIdReceive) } });
}

void ReceiveBottomSheet::show(
    QWidget* context, std::function<void()> onChainRecharge, std::function<void()> onIdReceive)
{
    FinanceOptionSheet::present(context, build(context, std::move(onChainRecharge), std::move(onIdReceive)));
}

} // namespace finance
