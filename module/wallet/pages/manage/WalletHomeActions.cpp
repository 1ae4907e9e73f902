#include "WalletHomeActions.h"

#include "wallet/screens/HomePageLogic.h"

QList<qint64> WalletHomeActions::pickerChainIds(
    QList<qint64> ids, const std::function<std::shared_ptr<ChainBean>(qint64)>& chainOf, bool dropUnknown)
{
    // The home's chain picker and this one list the same networks.
    return HomePageLogic::pickerChainIds(ids, chainOf, dropUnknown);
}
