#pragma once
// Pictures of list rows, fetched once per address (header "X-AppId" empty, as
// the shop's picture server expects) and kept while the cache lives; tells
// its owner when one arrived or failed so that only those rows redraw.
// Relative addresses go under the shop's address. Main thread only.
#include "os/Network.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <functional>

namespace shop {

class PictureCache : public QObject {
public:
    enum State { NoPicture, Loading, Loaded, Failed };

    explicit PictureCache(std::function<void(const QString& url)> changed, QObject* parent = nullptr);

    // Starts the fetch of an address not seen before.
    void want(const QString& url);
    State state(const QString& url) const;
    QPixmap picture(const QString& url) const { return pictures_.value(url); }

private:
    std::function<void(const QString&)> changed_;
    net::AccessManager http_;
    QHash<QString, State> states_;
    QHash<QString, QPixmap> pictures_;
};

// The roles of a list of cards that each show one picture (`Card::picture`).
enum CardRoles { CardRole = Qt::UserRole + 1, PictureRole, PictureStateRole };

// A card row's data: `display` for the display role, the card, its picture and the picture's state.
template <typename Card>
QVariant cardRowData(const Card& card, const QString& display, int role, const PictureCache& pictures)
{
    switch (role) {
    case Qt::DisplayRole:
        return display;
    case CardRole:
        return QVariant::fromValue(card);
    case PictureRole:
        return pictures.picture(card.picture);
    case PictureStateRole:
        return int(pictures.state(card.picture));
    default:
        return {};
    }
}

// Redraws the rows of `cards` whose picture is `url`.
template <typename Card> void pictureArrived(QAbstractItemModel* model, const QList<Card>& cards, const QString& url)
{
    for (int row = 0; row < cards.size(); ++row) {
        if (cards.at(row).picture == url)
            emit model->dataChanged(model->index(row, 0), model->index(row, 0), { PictureRole, PictureStateRole });
    }
}

} // namespace shop
