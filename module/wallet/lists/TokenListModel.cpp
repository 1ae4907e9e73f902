#include "TokenListModel.h"

TokenListModel::TokenListModel(ChainName chainName, QObject* parent)
    : QAbstractListModel(parent)
    , chainName_(std::move(chainName))
{
}

void TokenListModel::setPairs(QList<TokenBalancePair> pairs)
{
    beginResetModel();
    pairs_ = std::move(pairs);
    endResetModel();
}

int TokenListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(pairs_.size());
}

QVariant TokenListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= pairs_.size())
        return QVariant();
    const TokenBalancePair& p = pairs_[index.row()];
    switch (role) {
    case NameRole:
        return p.first.name;
    case ContractRole:
        return p.first.address;
    case LogoRole:
        return p.first.coinUrl;
    case ChainNameRole:
        return chainName_ ? chainName_(p.first.cId) : QString();
    case ShownRole:
        return p.second.status() == 1;
    default:
        return QVariant();
    }
}
