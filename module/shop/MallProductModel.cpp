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
    switch (role) {
    case Qt::DisplayRole:
        return card.name;
    case CardRole:
        return QVariant::fromValue(card);
    case PictureRole:
        return pictures_.picture(card.picture);
    case PictureStateRole:
        return int(pictures_.state(card.picture));
    default:
        return {};
    }
}

void MallProductModel::pictureChanged(const QString& url)
{
    for (int row = 0; row < cards_.size(); ++row) {
        if (cards_.at(row).picture == url)
            emit dataChanged(index(row), index(row), { PictureRole, PictureStateRole });
    }
}

} // namespace shop
