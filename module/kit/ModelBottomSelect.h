#pragma once
// The list-selection sheet over an item model, for lists too long for a
// widget per row (tokens, networks, contacts): a painted row per item (the
// display text, and a wrapped detail line when a detail role is given), the
// chosen row outlined, a title with a close box and a cancel button. Rows may
// arrive after the sheet opens (a ListModel still reading); the empty state
// shows until they do. Opened from a tap, it needs no current engine: it lays
// itself over the outermost navigator holding the given widget.
#include <QCoroTask>
#include <QVariant>
#include <QWidget>

class QAbstractItemModel;
class QListView;

namespace kit {

class ModelBottomSelect : public QWidget {
public:
    // The model is not owned and must outlive the sheet.
    ModelBottomSelect(QAbstractItemModel* model, const QString& title, int selectedRow, int detailRole = 0,
        int screenHeight = 844, QWidget* parent = nullptr);
    QListView* listView() const { return list_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The height for the rows the model has now (rows may come later).
    void fitHeight();
    void updateEmptyState();

    QAbstractItemModel* model_;
    QColor fill_;
    int screenHeight_;
    QListView* list_;
    QWidget* empty_;
};

// The tapped row as an int; invalid when cancelled, closed or dismissed by a
// tap outside, or when context sits in no navigator.
QCoro::Task<QVariant> showModelBottomSelect(
    QWidget* context, QAbstractItemModel* model, int selectedRow, QString title, int detailRole = 0);

} // namespace kit
