#pragma once
// Draws one row of the wallet home's asset list: the round logo with its
// chain's badge at the lower right (the all-chains badge for a coin on
// several chains), the symbol (with the development tag) over the currency
// mark and unit price, and at the right the amount over "≈ ", the mark and
// the value, or over the model's word in red when the amount could not be
// read. Main thread.
#include "ui/DrawnRows.h"

#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>

class HomeAssetDelegate : public QStyledItemDelegate, public DrawnRows {
public:
    static constexpr int kRowHeight = 52;

    // pictureOf: the picture of a logo or icon address, null while it has none.
    HomeAssetDelegate(std::function<QPixmap(const QString&)> pictureOf, QObject* parent = nullptr);

    void setCurrencyMark(const QString& mark) { mark_ = mark; }
    // "<mark> <price>" and "≈ <mark> <value>".
    static QString priceLine(const QString& mark, const QString& price);
    static QString valueLine(const QString& mark, const QString& value);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect&, const QModelIndex&) const override { return {}; }

private:
    // The value line, or what the model says in its place.
    QString underAmount(const QModelIndex& index) const;

    std::function<QPixmap(const QString&)> pictureOf_;
    QString mark_;
};
