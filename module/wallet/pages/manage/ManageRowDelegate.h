#pragma once
// Paints one row of the wallet's management lists (networks, wallets, the
// receive network list): an optional round picture, the title, up to two
// grey lines under it, an optional text at the right ("action", tappable
// when the row says so) and an arrow or a selection mark. A marked row sits
// in a dark-bordered card. Taps are reported with the row and the part hit:
// "action", "title" (the title's text), "mark" (the selection mark) or "" for
// the rest of the row. The UI-testing service reads and taps the rows by
// these parts. Main thread.
#include "ui/DrawnRows.h"

#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>

class ManageRowDelegate : public QStyledItemDelegate, public DrawnRows {
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::DisplayRole,
        LineRole = Qt::UserRole + 1, // grey line under the title; a sentence, wrapped when long
        SecondLineRole, // a second grey line; an address, shortened in its middle when long
        ActionRole, // the text at the right
        IconRole, // the picture's address; none: no picture
        MarkedRole, // bool: the row is the selected one
        ArrowRole, // bool: an arrow at the right end
        TitleTapRole, // bool: the title's text is a part of its own ("title")
        CardRole, // bool: every row is a bordered card
    };

    ManageRowDelegate(int rowHeight, std::function<QPixmap(const QString&)> iconOf, QObject* parent = nullptr);

    QRect actionRect(const QRect& row, const QModelIndex& index) const;
    QRect titleRect(const QRect& row, const QModelIndex& index) const;
    // The selection mark's box; empty on a row that is not marked.
    QRect markRect(const QRect& row, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect& rowRect, const QModelIndex& index) const override;

signals:
    void tapped(int row, const QString& part);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    QRect contentRect(const QRect& row, const QModelIndex& index) const;
    // Where the title and the lines begin and end.
    int textLeft(const QRect& row, const QModelIndex& index) const;
    int textRight(const QRect& row, const QModelIndex& index) const;
    // The height of the first grey line: 18 points on one line, else its wrapped lines (at most three).
    static int lineHeight(const QString& line, const QFont& font, int width);

    int rowHeight_;
    std::function<QPixmap(const QString&)> iconOf_;
};
