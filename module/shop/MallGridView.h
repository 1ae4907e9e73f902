#pragma once
// The mall's product grid: two columns of cards of different heights, each
// card placed in the column that is shorter so far, with the gap between
// cards in both directions. Below the cards a footer widget (the loading-more
// indicator or the end line) scrolls with them, and a blank follows it.
// Only the cards in view are painted.
#include <QAbstractItemView>
#include <QList>

namespace shop {

class MallCardDelegate;

class MallGridView : public QAbstractItemView {
public:
    static constexpr int kTrailingBlank = 72;

    explicit MallGridView(QWidget* parent = nullptr);

    // The widget shown under the cards; the view places it on every layout.
    void setFooter(QWidget* footer);
    // Lays the cards out again (after the model or the footer changed).
    void relayout();

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override { }
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void reset() override;

private:
    void placeFooter();

    QList<QRect> rects_; // in content coordinates
    int contentHeight_ = 0;
    int cardsBottom_ = 0;
    QWidget* footer_ = nullptr;
};

} // namespace shop
