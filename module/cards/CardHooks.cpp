#include "cards/CardHooks.h"

namespace cards {

QCoro::Task<bool> openCardRecharge(QWidget*, QJsonObject)
{
    co_return false;
}

QCoro::Task<void> openCardTransfer(QWidget*)
{
    co_return;
}

} // namespace cards
