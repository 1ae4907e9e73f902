#pragma once
// Turns balance lines into the rows of the wallet home: one row per static
// coin across chains, or one row per line with the wallet's address on it.
// The chain map is the chain service's catalogue by c_id.
#include "wallet/model/AddressBean.h"
#include "wallet/model/AssetBean.h"
#include "wallet/model/ChainBean.h"
#include "wallet/model/MutilChainAssetBean.h"

#include <QHash>
#include <QList>
#include <memory>

using ChainMap = QHash<qint64, std::shared_ptr<ChainBean>>;

class MutilChainUtils {
public:
    // Lines of one coin id (present, not -1) form one row, summed exactly;
    // other lines are rows of their own. Sorted by orderBy.
    static QList<MutilChainAssetBean> cover2MutilChain(const QList<AssetBean>& lines, const ChainMap& chains);
    static QList<MutilChainAssetBean> coinsList(
        const QList<AssetBean>& lines, const QList<std::shared_ptr<AddressBean>>& addresses, const ChainMap& chains);
};
