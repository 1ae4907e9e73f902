#pragma once
// The rows of the orders and sub-orders lists: one card per entry (what the
// delegate draws, already in text), with the product pictures from a cache,
// and an optional last row with a closing text. Main thread only.
#include "PictureCache.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>

namespace shop {

struct OrderCard {
    QString header; // "订单编号：SO1"
    QString chipText;
    QColor chipColor;
    int chipTint = 12; // percent
    QString picture;
    QString name; // at most two lines
    QStringList details; // one line each, empty ones left out
    QString trailing; // "x3" beside the chevron, may be empty
    QString footerLeft;
    QString footerRight;
    bool footerAmount = false; // the right text is the order's amount, drawn large
    QString openId; // the order a tap opens; empty: nothing
};

class OrderCardModel : public QAbstractListModel {
public:
    enum Role {
        CardRole = shop::CardRole,
        PictureRole = shop::PictureRole,
        PictureStateRole = shop::PictureStateRole,
        FooterRole
    };

    explicit OrderCardModel(QObject* parent = nullptr);

    void setCards(const QList<OrderCard>& cards);
    void appendCards(const QList<OrderCard>& cards);
    // The cards of a loaded page: in place of all on a refresh, after them otherwise.
    void takePage(bool refresh, const QList<OrderCard>& cards) { refresh ? setCards(cards) : appendCards(cards); }
    // The closing row under the cards ("没有更多数据啦～"); empty for none.
    void setFooter(const QString& text);
    int cardCount() const { return int(cards_.size()); }
    const OrderCard& card(int row) const { return cards_.at(row); }
    bool isFooter(const QModelIndex& index) const { return index.row() == cards_.size(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void pictureChanged(const QString& url);

    QList<OrderCard> cards_;
    QString footer_;
    PictureCache pictures_;
};

} // namespace shop

Q_DECLARE_METATYPE(shop::OrderCard)
