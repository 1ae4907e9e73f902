#include "BlockHeightController.h"

#include "wallet/core/WalletCoreError.h"

void BlockHeightController::add(qint64 height)
{
    if (closed_)
        throw WalletCoreError(QStringLiteral("Cannot add new events after calling close"));
    emit heightAdded(height);
}
