#include "MallProductModel.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace shop {

MallProductModel::MallProductModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void MallProductModel::setCards(const QList<MallCatalog::Card>& cards)
{
    beginResetModel();
    cards_ = cards;
    endResetModel();
    for (const MallCatalog::Card& card : cards_) {
        if (!card.picture.isEmpty() && !states_.contains(card.picture))
            fetch(card.picture);
    }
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
        return pictures_.value(card.picture);
    case PictureStateRole:
        return card.picture.isEmpty() ? int(NoPicture) : int(states_.value(card.picture, Loading));
    default:
        return {};
    }
}

void MallProductModel::fetch(const QString& url)
{
    states_.insert(url, Loading);
    QNetworkRequest request { QUrl(url) };
    request.setRawHeader("X-AppId", QByteArray(""));
    request.setTransferTimeout(30000);
    QNetworkReply* reply = http_.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        QPixmap picture;
        if (reply->error() == QNetworkReply::NoError && picture.loadFromData(reply->readAll())) {
            pictures_.insert(url, picture);
            states_.insert(url, Loaded);
        } else {
            states_.insert(url, Failed);
        }
        pictureChanged(url);
    });
}

void MallProductModel::pictureChanged(const QString& url)
{
    for (int row = 0; row < cards_.size(); ++row) {
        if (cards_.at(row).picture == url)
            emit dataChanged(index(row), index(row), { PictureRole, PictureStateRole });
    }
}

} // namespace shop
