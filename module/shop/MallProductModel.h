#pragma once
// The mall grid's rows: one card per product, with its picture fetched once
// per address (header "X-AppId" empty, as the shop's picture server expects)
// and kept while the model lives.
#include "MallCatalog.h"
#include "PictureCache.h"

#include <QAbstractListModel>

namespace shop {

class MallProductModel : public QAbstractListModel {
public:
    enum Role { CardRole = shop::CardRole, PictureRole = shop::PictureRole, PictureStateRole = shop::PictureStateRole };
    enum PictureState {
        NoPicture = PictureCache::NoPicture,
        Loading = PictureCache::Loading,
        Loaded = PictureCache::Loaded,
        Failed = PictureCache::Failed
    };

    explicit MallProductModel(QObject* parent = nullptr);

    void setCards(const QList<MallCatalog::Card>& cards);
    const MallCatalog::Card& card(int row) const { return cards_.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void pictureChanged(const QString& url);

    QList<MallCatalog::Card> cards_;
    PictureCache pictures_;
};

} // namespace shop

Q_DECLARE_METATYPE(shop::MallCatalog::Card)
