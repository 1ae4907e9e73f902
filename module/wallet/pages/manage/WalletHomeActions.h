#pragma once
// What the wallet home's send action and the transfer page's asset switch
// share: the networks the coin picker offers. A plain function; any thread.
#include "wallet/model/ChainBean.h"

#include <QList>
#include <functional>
#include <memory>

struct WalletHomeActions {
    // The coin picker's networks: the wallet's (each once), by their order,
    // "all" (-1) first; a network the catalogue lacks sorts last, or is left
    // out. The home's chain picker lists them alike.
    static QList<qint64> pickerChainIds(
        QList<qint64> ids, const std::function<std::shared_ptr<ChainBean>(qint64)>& chainOf, bool dropUnknown);
};
