#pragma once
// The order of networks in the coin picker that the transfer page opens.
#include "wallet/model/ChainBean.h"

#include <QList>
#include <functional>
#include <memory>

struct WalletHomeActions {
    // The coin picker's networks: the wallet's, by their order, "all" (-1)
    // first; a network the catalogue lacks sorts last, or is left out.
    static QList<qint64> pickerChainIds(
        QList<qint64> ids, const std::function<std::shared_ptr<ChainBean>(qint64)>& chainOf, bool dropUnknown);
};
