#include "WalletHomeActions.h"

#include <algorithm>

QList<qint64> WalletHomeActions::pickerChainIds(
    QList<qint64> ids, const std::function<std::shared_ptr<ChainBean>(qint64)>& chainOf, bool dropUnknown)
{
    auto orderOf = [&](qint64 cId) {
        const std::shared_ptr<ChainBean> c = chainOf ? chainOf(cId) : nullptr;
        return c ? c->orderBy : qint64(9999);
    };
    if (dropUnknown)
        ids.erase(
            std::remove_if(ids.begin(), ids.end(), [&](qint64 cId) { return !chainOf || !chainOf(cId); }), ids.end());
    std::stable_sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) { return orderOf(a) < orderOf(b); });
    ids.prepend(-1);
    return ids;
}
