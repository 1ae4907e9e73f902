#pragma once
// A row of full-size pages shown one at a time, turned by a horizontal drag
// (a finger or the mouse) or by animateTo. A turn slides the pages over
// 400 ms on an ease-out-cubic curve; pageChanged reports the new page when
// the turn starts, whichever of the two started it. A drag shorter than
// kSwipeDistance, or past the first or last page, slides back. Pages that are
// wholly off the pager are hidden. Main thread only; owns its pages.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class QVariantAnimation;

namespace shell {

class SlidePager : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTurnMs = 400;
    static constexpr int kSwipeDistance = 40;

    explicit SlidePager(QWidget* parent = nullptr);

    void addPage(QWidget* page);
    int count() const { return int(pages_.size()); }
    QWidget* page(int index) const { return pages_.value(index); }
    int currentIndex() const { return current_; }
    // Slides to the page (bounded to the pages there are).
    void animateTo(int index);
    // Where the row stands, in pages: the current index once a turn has ended.
    double position() const { return position_; }

signals:
    void pageChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place();
    void slideTo(double target);

    QList<QWidget*> pages_;
    int current_ = 0;
    double position_ = 0;
    std::optional<double> dragStartX_;
    double dragStartPosition_ = 0;
    QPointer<QVariantAnimation> turn_;
};

} // namespace shell
