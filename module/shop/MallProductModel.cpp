#include "MallProductModel.h"

namespace shop {

MallProductModel::MallProductModel(QObject* parent)
    : QAbstractListModel(parent)
    , pictures_([this](const QString& url) { pictureChanged(url); })
{
}

void MallProductModel::setCards(const QList<MallCatalog::Card>& cards)
{
    beginResetModel();
    cards_ = cards;
    endResetModel();
    for (const MallCatalog::Card& card : cards_)
        pictures_.want(card.picture);
}

int MallProductModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(cards_.size());
}

QVariant MallProductModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= cards_.size())
        return {};
    const MallCatalog::Card& card = cards_.at(index.row());
    return cardRowData(card, card.name, role, pictures_);
}

void MallProductModel::pictureChanged(const QString& url)
{
    pictureArrived(this, cards_, url);
}

} // namespace shop
