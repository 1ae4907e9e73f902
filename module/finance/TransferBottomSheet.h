#pragma once
// The finance home's choice of a kind of transfer: to a chain, a global
// remittance, or to another user by ID. Names: "transferSheet.*" (see
// FinanceOptionSheet).
#include <QWidget>
#include <functional>

namespace finance {

class FinanceOptionSheet;

struct TransferBottomSheet {
    // Opens the sheet over context's engine and returns at once; a tapped
    // option runs its callback after the sheet has closed.
    static void show(QWidget* context, std::function<void()> onChainTransfer, std::function<void()> onGlobalRemit,
        std::function<void()> onIdTransfer);
    // The sheet itself, in the language of context's engine.
    static FinanceOptionSheet* build(QWidget* context, std::function<void()> onChainTransfer,
        std::function<void()> onGlobalRemit, std::function<void()> onIdTransfer);
};

} // namespace finance
