#pragma once
// Loads older rows when a list view is scrolled to its top, where the view's
// own fetchMore never fires, and keeps what the reader looks at in place while
// the rows arrive above it. A list too short to scroll reads on until it
// fills the view. Lives as a child of the view. Main thread only.
#include <QObject>
#include <QPointer>

class ListModel;
class QListView;

class ListViewLoading : public QObject {
    Q_OBJECT
public:
    // Within thresholdPx of the top, the model is asked for the page before.
    static ListViewLoading* attach(QListView* view, ListModel* model, int thresholdPx = 0);

private:
    ListViewLoading(QListView* view, ListModel* model, int thresholdPx);
    void onScrolled(int value);
    void keepAnchor(int count);
    void layOutNow();

    QPointer<QListView> view_;
    QPointer<ListModel> model_;
    int threshold_;
    int valueBefore_ = 0;
};
