#pragma once
// A floating card that tells a tap from a drag: a press and release without
// movement between is a tap (onTap); every movement while pressed is reported
// as the step since the last one (onPan), and the release that ends a drag is
// no tap. The cards themselves draw what they show. Main thread only.
#include <QPoint>
#include <QWidget>
#include <functional>

class TapOrDragCard : public QWidget {
public:
    using QWidget::QWidget;

    std::function<void()> onTap;
    std::function<void(const QPoint& translation)> onPan;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint lastPos_;
    bool moved_ = false;
};
