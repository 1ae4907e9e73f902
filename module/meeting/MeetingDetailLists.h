#pragma once
// The participants and the recordings of the meeting detail page: each a list
// view over a small model whose rows a delegate paints, as tall as its rows
// (the page scrolls, not the list). A tap on a row comes out as its position.
#include "ui/DrawnRows.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>

namespace meeting::detaillists {

struct ParticipantRow {
    QString name;
    // A picture address ("http..."), or empty for the letter circle.
    QString picture;
    QString letter;
    // The host chip's text; empty for everyone else.
    QString hostLabel;
};

struct RecordingRow {
    QString title;
    QString time;
};

template <typename Row> class RowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(QList<Row> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    const QList<Row>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex&, int) const override { return {}; }

private:
    QList<Row> rows_;
};

using ParticipantModel = RowsModel<ParticipantRow>;
using RecordingModel = RowsModel<RecordingRow>;

class ParticipantDelegate : public QStyledItemDelegate, public DrawnRows {
public:
    static constexpr int kAvatar = 34;
    static constexpr int kGap = 8;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect&, const QModelIndex&) const override { return {}; }

private:
    // The host chip, drawn as the page's other chips are: a hidden child of
    // the list, so the page's style reaches it.
    mutable QPointer<QLabel> chip_;
};

class RecordingDelegate : public QStyledItemDelegate, public DrawnRows {
public:
    static constexpr int kHeight = 56;
    static constexpr int kGap = 6;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString rowText(const QModelIndex& index) const override;
    QList<Part> rowParts(const QRect&, const QModelIndex&) const override { return {}; }
};

// A list with no scrolling of its own: its height follows its rows.
class FittedList : public QListView {
    Q_OBJECT
public:
    FittedList(const QString& name, QAbstractItemModel* model, QStyledItemDelegate* delegate, QWidget* parent);
signals:
    void tapped(int row);

private:
    void fit();
};

} // namespace meeting::detaillists
