#pragma once
// The rows of a statement as a list model (one model row per statement row,
// then one footer row: a spinner while more may come, else "All loaded"),
// painted by StatementRowDelegate. Rows are appended page by page.
#include "finance/StatementState.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace finance {

class StatementListModel : public QAbstractListModel {
public:
    enum Role { Income = Qt::UserRole + 1, Title, Amount, Time, Tag, IsFooter, More };

    explicit StatementListModel(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Shows the state's rows: appends when the state only added rows at the
    // end, else replaces them. `income`/`expense` title rows without a description.
    void sync(const StatementState& state, const QString& income, const QString& expense, const QString& allLoaded,
        const QString& fixedTag = {});

private:
    QList<StatementRow> rows_;
    bool more_ = true;
    QString income_, expense_, allLoaded_, fixedTag_;
};

class StatementRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 76;
    static constexpr int kFooterHeight = 48;
    explicit StatementRowDelegate(QColor tagBackground, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QColor tagBackground_;
};

} // namespace finance
