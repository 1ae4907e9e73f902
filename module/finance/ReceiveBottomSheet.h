#pragma once
// The finance home's choice of a kind of receipt: a chain deposit or a
// receipt from another user by ID. Names: "receiveSheet.*" (see
// FinanceOptionSheet).
#include <QWidget>
#include <functional>

namespace finance {

class FinanceOptionSheet;

struct ReceiveBottomSheet {
    static void show(QWidget* context, std::function<void()> onChainRecharge, std::function<void()> onIdReceive);
    static FinanceOptionSheet* build(
        QWidget* context, std::function<void()> onChainRecharge, std::function<void()> onIdReceive);
};

} // namespace finance
