#pragma once
// The more panel: pages of function buttons (icon and caption) under the chat
// input. It knows nothing of what an item does; the chat screen gives the
// items with its own action ids and hears the taps.
#include <QIcon>
#include <QList>
#include <QRect>
#include <QWidget>
#include <functional>

class QPushButton;
class QScrollArea;

struct kmMoreMenuItem {
    QIcon normalIconImage;
    QIcon highlightIconImage; // may be null: the normal icon stays while pressed
    QString title;
    int actionId = 0;
};

// Where the item views lie, for a panel of the given screen width.
struct MoreMenuLayout {
    bool pad = false;
    int screenWidth = 390;
    int columns() const { return pad ? 10 : 4; }
    int rows() const { return 2; }
    int itemsPerPage() const { return columns() * rows(); }
    qreal gapX() const { return (screenWidth - (pad ? 600.0 : 240.0)) / (pad ? 11 : 5); }
    static constexpr qreal kGapY = 13;
    int pageCount(int items) const { return (items + itemsPerPage() - 1) / itemsPerPage(); }
    QRectF itemFrame(int index) const;
};

class kmMoreMenuView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 208;
    static constexpr int kPageControlHeight = 22;

    explicit kmMoreMenuView(QWidget* parent = nullptr);

    // Replaces the items and rebuilds the grid (an empty list keeps the old grid).
    void setShareMenuItems(const QList<kmMoreMenuItem>& items);
    const QList<kmMoreMenuItem>& shareMenuItems() const { return items_; }
    void reloadData();
    int pageCount() const { return pageCount_; }
    int currentPage() const { return currentPage_; }
    void showPage(int page);
    // The button of the index-th item ("morePanel.item<index>").
    QPushButton* itemButton(int index) const;

    std::function<void(const kmMoreMenuItem&, int index)> didSelecteMoreMenuItem;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // A horizontal drag over the panel (its buttons included) turns the page.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buttonPressed(int tag);
    // True when the drag ending at x turned the page.
    bool dragEnded(qreal globalX);
    static constexpr int kPageDragDistance = 40;
    qreal dragFrom_ = 0;
    QList<kmMoreMenuItem> items_;
    QWidget* strip_ = nullptr;
    int pageCount_ = 0;
    int currentPage_ = 0;
};
