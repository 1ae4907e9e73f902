#pragma once
// Draws one token of the token management list: the round logo, the name
// with its chain's tag over the contract (grey, cut with an ellipsis), and
// at the right the visibility switch (the "switch" part of the row); a
// divider from 55 points. Main thread.
#include "ui/DrawnRows.h"

#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>

class TokenRowDelegate : public QStyledItemDelegate, public DrawnRows {
public:
    static constexpr int kRowHeight = 68;

    TokenRowDelegate(std::function<QPixmap(const QString&)> pictureOf, QObject* parent = nullptr);

    // Where the switch sits in a row drawn at rowRect.
    static QRect switchRect(const QRect& rowRect);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect& rowRect, const QModelIndex& index) const override;

private:
    std::function<QPixmap(const QString&)> pictureOf_;
};
