#include "OrderCardModel.h"

namespace shop {

OrderCardModel::OrderCardModel(QObject* parent)
    : QAbstractListModel(parent)
    , pictures_([this](const QString& url) { pictureChanged(url); })
{
}

void OrderCardModel::setCards(const QList<OrderCard>& cards)
{
    beginResetModel();
    cards_ = cards;
    endResetModel();
    for (const OrderCard& card : cards_)
        pictures_.want(card.picture);
}

void OrderCardModel::appendCards(const QList<OrderCard>& cards)
{
    if (cards.isEmpty())
        return;
    beginInsertRows({}, int(cards_.size()), int(cards_.size() + cards.size() - 1));
    cards_.append(cards);
    endInsertRows();
    for (const OrderCard& card : cards)
        pictures_.want(card.picture);
}

void OrderCardModel::setFooter(const QString& text)
{
    if (text == footer_)
        return;
    const int at = int(cards_.size());
    if (footer_.isEmpty()) {
        beginInsertRows({}, at, at);
        footer_ = text;
        endInsertRows();
    } else if (text.isEmpty()) {
        beginRemoveRows({}, at, at);
        footer_.clear();
        endRemoveRows();
    } else {
        footer_ = text;
        emit dataChanged(index(at), index(at), { FooterRole, Qt::DisplayRole });
    }
}

int OrderCardModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(cards_.size()) + (footer_.isEmpty() ? 0 : 1);
}

QVariant OrderCardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (isFooter(index))
        return role == FooterRole || role == Qt::DisplayRole ? QVariant(footer_) : QVariant();
    const OrderCard& card = cards_.at(index.row());
    return cardRowData(card, card.header, role, pictures_);
}

void OrderCardModel::pictureChanged(const QString& url)
{
    pictureArrived(this, cards_, url);
}

} // namespace shop
