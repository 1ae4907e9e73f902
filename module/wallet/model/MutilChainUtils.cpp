#include "wallet/model/MutilChainUtils.h"

#include "base/Common.h"
#include "wallet/utils/AmountFormatter.h"

#include <algorithm>

namespace {

QString chainIconOf(const ChainMap& chains, qint64 cId)
{
    const std::shared_ptr<ChainBean> chain = chains.value(cId);
    return chain ? chain->chainIcon : QString();
}

MutilChainAssetBean singleRow(const AssetBean& line, const ChainMap& chains)
{
    MutilChainAssetBean row;
    row.assets = { line };
    row.amount = line.amount->formatString();
    row.orderBy = line.orderBy;
    row.symbol = line.symbol;
    row.logo = line.logo;
    row.price = line.price;
    row.valuation = line.valuation;
    row.name = line.name;
    row.cId = line.cId;
    row.isToken = line.isToken();
    row.chainIcon = chainIconOf(chains, line.cId);
    return row;
}

} // namespace

QList<MutilChainAssetBean> MutilChainUtils::cover2MutilChain(const QList<AssetBean>& lines, const ChainMap& chains)
{
    QList<qint64> groupOrder;
    QHash<qint64, QList<AssetBean>> groups;
    QList<MutilChainAssetBean> own;
    for (const AssetBean& line : lines) {
        if (line.coinId && *line.coinId != -1) {
            if (!groups.contains(*line.coinId))
                groupOrder.append(*line.coinId);
            groups[*line.coinId].append(line);
        } else {
            own.append(singleRow(line, chains));
        }
    }
    QList<MutilChainAssetBean> rows;
    rows.reserve(groupOrder.size() + own.size());
    for (const qint64 coinId : groupOrder) {
        const QList<AssetBean>& group = groups[coinId];
        MutilChainAssetBean row = singleRow(group.first(), chains);
        row.assets = group;
        QString amount = QStringLiteral("0"), valuation = QStringLiteral("0");
        for (const AssetBean& line : group) {
            amount = kit::StringCommon::addStr(amount, line.amount->formatString());
            valuation = kit::StringCommon::addStr(valuation, line.valuation);
        }
        // Sums are written as a single line's texts are ("0.00", not "0").
        row.amount = AmountFormatter::withTwoDecimals(amount);
        row.valuation = AmountFormatter::withTwoDecimals(valuation);
        if (group.size() > 1)
            row.chainIcon = QStringLiteral("-");
        rows.append(row);
    }
    rows.append(own);
    std::stable_sort(rows.begin(), rows.end(),
        [](const MutilChainAssetBean& a, const MutilChainAssetBean& b) { return a.orderBy < b.orderBy; });
    return rows;
}

QList<MutilChainAssetBean> MutilChainUtils::coinsList(
    const QList<AssetBean>& lines, const QList<std::shared_ptr<AddressBean>>& addresses, const ChainMap& chains)
{
    QList<MutilChainAssetBean> rows;
    rows.reserve(lines.size());
    for (const AssetBean& line : lines) {
        MutilChainAssetBean row = singleRow(line, chains);
        const auto found = std::find_if(
            addresses.cbegin(), addresses.cend(), [&line](const auto& a) { return a && a->cId == line.cId; });
        if (found != addresses.cend())
            row.address = (*found)->address;
        row.aaId = line.aaId;
        rows.append(row);
    }
    return rows;
}
