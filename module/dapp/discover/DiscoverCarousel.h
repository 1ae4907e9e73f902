#pragma once
// A carousel of pictures at a fixed aspect ratio with rounded corners: with
// two or more pages it turns by itself every 3 s, can be swiped, and shows a
// row of page bars; with one it stands still without bars. A tap calls
// onTap with the page's index.
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class QStackedWidget;

namespace discover {

class DiscoverCarousel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTurnMs = 3000;

    DiscoverCarousel(const QStringList& pictures, double aspect, int margin, std::function<void(int)> onTap,
        QWidget* parent = nullptr);
    int current() const;
    int count() const { return int(pictures_.size()); }
    bool turning() const { return timer_.isActive(); }
    void showPage(int index);
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStringList pictures_;
    double aspect_;
    int margin_;
    std::function<void(int)> onTap_;
    QStackedWidget* pages_;
    QTimer timer_;
    QPoint pressAt_;
};

} // namespace discover
