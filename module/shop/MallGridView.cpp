#include "MallGridView.h"

#include "MallCardDelegate.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace shop {

MallGridView::MallGridView(QWidget* parent)
    : QAbstractItemView(parent)
{
    setVerticalScrollMode(ScrollPerPixel);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setViewportMargins(MallCardDelegate::kGap, MallCardDelegate::kGap, MallCardDelegate::kGap, 0);
}

void MallGridView::setFooter(QWidget* footer)
{
    footer_ = footer;
    footer_->setParent(viewport());
    footer_->show();
    relayout();
}

void MallGridView::relayout()
{
    rects_.clear();
    const int gap = MallCardDelegate::kGap;
    const int width = viewport()->width();
    const int columnWidth = qMax(1, (width - gap) / 2);
    int bottoms[2] = { 0, 0 };
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = QRect(0, 0, columnWidth, 0);
        const int height = itemDelegateForIndex(index)->sizeHint(option, index).height();
        // The shorter column takes the card; the left one on a tie.
        const int column = bottoms[1] < bottoms[0] ? 1 : 0;
        const int top = bottoms[column] == 0 ? 0 : bottoms[column] + gap;
        rects_.append(QRect(column * (columnWidth + gap), top, columnWidth, height));
        bottoms[column] = top + height;
    }
    cardsBottom_ = qMax(bottoms[0], bottoms[1]);
    const int footerHeight = footer_ && !footer_->isHidden() ? footer_->sizeHint().height() : 0;
    contentHeight_ = cardsBottom_ + footerHeight + kTrailingBlank;
    updateGeometries();
    placeFooter();
    viewport()->update();
}

void MallGridView::placeFooter()
{
    if (!footer_)
        return;
    footer_->setGeometry(0, cardsBottom_ - verticalOffset(), viewport()->width(), footer_->sizeHint().height());
}

QRect MallGridView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rects_.size())
        return {};
    return rects_.at(index.row()).translated(0, -verticalOffset());
}

void MallGridView::scrollTo(const QModelIndex& index, ScrollHint)
{
    const QRect r = visualRect(index);
    if (r.top() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + r.top());
    else if (r.bottom() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + r.bottom() - viewport()->height());
}

QModelIndex MallGridView::indexAt(const QPoint& point) const
{
    const QPoint at = point + QPoint(0, verticalOffset());
    for (int row = 0; row < rects_.size(); ++row) {
        if (rects_.at(row).contains(at))
            return model()->index(row, 0, rootIndex());
    }
    return {};
}

QModelIndex MallGridView::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return currentIndex();
}

int MallGridView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void MallGridView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect seen = event->rect().translated(0, verticalOffset());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = 0; row < rects_.size(); ++row) {
        if (!rects_.at(row).intersects(seen))
            continue;
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = visualRect(index);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void MallGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    relayout();
}

void MallGridView::scrollContentsBy(int dx, int dy)
{
    QAbstractItemView::scrollContentsBy(dx, dy);
    placeFooter();
}

void MallGridView::updateGeometries()
{
    verticalScrollBar()->setSingleStep(24);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, qMax(0, contentHeight_ - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

void MallGridView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    viewport()->update();
}

void MallGridView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    relayout();
}

void MallGridView::reset()
{
    QAbstractItemView::reset();
    relayout();
}

} // namespace shop
