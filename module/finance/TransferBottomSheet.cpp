#include "TransferBottomSheet.h"

#include "FinanceOptionSheet.h"
#include "shell/AppStrings.h"

namespace finance {

FinanceOptionSheet* TransferBottomSheet::build(QWidget* context, std::function<void()> onChainTransfer,
    std::function<void()> onGlobalRemit, std::function<void()> onIdTransfer)
{
    const shell::AppStrings s = shell::S(context);
    return new FinanceOptionSheet(QStringLiteral("transferSheet"), s.transferPayment(),
        { { s.chainTransfer(), s.chainTransferDesc(), std::move(onChainTransfer) },
            { s.globalRemitTitle(), s.globalRemitDesc(), std::move(onGlobalRemit) },
            { s.idTransfer(), s.idTransferDesc(), std::move(onIdTransfer) } });
}

void TransferBottomSheet::show(QWidget* context, std::function<void()> onChainTransfer,
    std::function<void()> onGlobalRemit, std::function<void()> onIdTransfer)
{
    FinanceOptionSheet::present(
        context, build(context, std::move(onChainTransfer), std::move(onGlobalRemit), std::move(onIdTransfer)));
}

} // namespace finance
