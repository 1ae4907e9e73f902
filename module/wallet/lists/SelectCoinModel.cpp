#include "SelectCoinModel.h"

SelectCoinModel::SelectCoinModel(QList<Coin> coins, QObject* parent)
    : QAbstractListModel(parent)
    , coins_(std::move(coins))
{
    coins_.removeAll(nullptr);
    shown_ = coins_;
}

bool SelectCoinModel::matches(
    const MutilChainAssetBean& coin, const std::optional<QString>& chainIcon, const QString& search)
{
    if (chainIcon && coin.chainIcon != *chainIcon)
        return false;
    return search.isEmpty() || coin.name.toLower().contains(search.toLower());
}

void SelectCoinModel::setChainIcon(std::optional<QString> chainIcon)
{
    chainIcon_ = std::move(chainIcon);
    apply();
}

void SelectCoinModel::setSearch(const QString& search)
{
    search_ = search;
    apply();
}

void SelectCoinModel::apply()
{
    beginResetModel();
    shown_.clear();
    for (const Coin& coin : std::as_const(coins_)) {
        if (matches(*coin, chainIcon_, search_))
            shown_ << coin;
    }
    endResetModel();
}

int SelectCoinModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant SelectCoinModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown_.size())
        return QVariant();
    const MutilChainAssetBean& coin = *shown_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return coin.name;
    case LogoRole:
        return coin.logo;
    case ChainIconRole:
        return coin.chainIcon;
    case MultiChainRole:
        return coin.assets.size() != 1;
    case AddressRole:
        return coin.assets.size() == 1 ? coin.address.value_or(QString()) : QString();
    case AmountRole:
        return coin.amount;
    case PriceRole:
        return coin.price;
    default:
        return QVariant();
    }
}
