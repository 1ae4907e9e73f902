#include "ui/ListViewLoading.h"

#include "ui/ListModel.h"

#include <QListView>
#include <QScrollBar>

ListViewLoading* ListViewLoading::attach(QListView* view, ListModel* model, int thresholdPx)
{
    return new ListViewLoading(view, model, thresholdPx);
}

ListViewLoading::ListViewLoading(QListView* view, ListModel* model, int thresholdPx)
    : QObject(view)
    , view_(view)
    , model_(model)
    , threshold_(thresholdPx)
{
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &ListViewLoading::onScrolled);
    // Rows that do not fill the view give no scroll bar to move: read on
    // until they do.
    connect(model, &ListModel::pageLoaded, this, [this](ListPageRequest::Direction, int count) {
        if (!view_ || !view_->isVisible() || count == 0 || view_->verticalScrollBar()->maximum() > 0)
            return;
        layOutNow();
        if (view_->verticalScrollBar()->maximum() == 0)
            onScrolled(0);
    });
    // The value before the rows go in; the view may move it while it lays them out.
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int first, int) {
        if (first == 0 && view_)
            valueBefore_ = view_->verticalScrollBar()->value();
    });
    connect(model, &ListModel::olderRowsInserted, this, &ListViewLoading::keepAnchor);
}

void ListViewLoading::onScrolled(int value)
{
    if (model_ && value <= threshold_ && model_->rowCount() > 0)
        model_->fetchOlder();
}

void ListViewLoading::layOutNow()
{
    // A batched view would lay the rows out over several turns, too late
    // for the callers; this one layout runs in one pass.
    const QListView::LayoutMode mode = view_->layoutMode();
    view_->setLayoutMode(QListView::SinglePass);
    view_->doItemsLayout();
    view_->setLayoutMode(mode);
}

void ListViewLoading::keepAnchor(int count)
{
    if (!view_ || !model_ || count >= model_->rowCount())
        return; // the first rows of an empty list: nothing to keep in place
    // The row that was first now follows the new ones; its distance from the
    // top of the content is what the new rows added above the reader.
    layOutNow();
    QScrollBar* bar = view_->verticalScrollBar();
    const int added = view_->visualRect(model_->index(count)).top() + bar->value();
    bar->setValue(valueBefore_ + added);
}
