#pragma once
// A painted list row: a title (one line, elided) over an optional detail text
// that wraps to the row's width, on a rounded card. A selected row gets the
// selected border. Colours and sizes come from the caller's theme; texts are
// drawn as plain text. Sizes are cached per (key, width).
#include "ui/CachedSizeDelegate.h"

#include <QColor>
#include <QMargins>

class TextRowDelegate : public CachedSizeDelegate {
    Q_OBJECT
public:
    struct Style {
        QColor title;
        QColor detail;
        QColor fill;
        QColor border;
        QColor selectedBorder;
        int titleSize = 15;
        int detailSize = 13;
        int radius = 12;
        qreal borderWidth = 1.5;
        // Around the card, then inside it.
        QMargins outer { 0, 0, 0, 15 };
        QMargins inner { 12, 12, 12, 12 };
        int minimumHeight = 45;
    };

    // detailRole: the role of the wrapped second line (0 for none).
    TextRowDelegate(int keyRole, int detailRole, Style style, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    QSize measure(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QFont titleFont(const QStyleOptionViewItem& option) const;
    QFont detailFont(const QStyleOptionViewItem& option) const;
    int textWidth(const QStyleOptionViewItem& option) const;

    int detailRole_;
    Style style_;
};
