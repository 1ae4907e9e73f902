#include "HomeAssetModel.h"

HomeAssetModel::HomeAssetModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void HomeAssetModel::setRows(QList<MutilChainAssetBean> rows, QStringList tags, QStringList unread)
{
    beginResetModel();
    rows_.clear();
    for (MutilChainAssetBean& r : rows)
        rows_ << std::make_shared<MutilChainAssetBean>(std::move(r));
    tags_ = std::move(tags);
    unread_ = std::move(unread);
    endResetModel();
}

int HomeAssetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant HomeAssetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return QVariant();
    const MutilChainAssetBean& r = *rows_[index.row()];
    switch (role) {
    case SymbolRole:
        return r.symbol;
    case LogoRole:
        return r.logo;
    case ChainIconRole:
        return r.chainIcon;
    case MultiChainRole:
        return r.assets.size() > 1;
    case AmountRole:
        return r.amount;
    case PriceRole:
        return r.price;
    case ValuationRole:
        return r.valuation;
    case TagRole:
        return tags_.value(index.row());
    case UnreadRole:
        return unread_.value(index.row());
    default:
        return QVariant();
    }
}
