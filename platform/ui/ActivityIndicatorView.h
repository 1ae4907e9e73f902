#pragma once
// The turning activity indicator: twelve spokes, one brighter, in one colour.
// It ticks on Timer, so virtual time drives it in tests. Main thread only.
#include "os/Timer.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

class QPainter;

class ActivityIndicatorView : public QWidget {
public:
    static constexpr int kSize = 37;
    static constexpr qint64 kStepMs = 80;
    static constexpr int kSteps = 12;

    explicit ActivityIndicatorView(const QColor& color, QWidget* parent = nullptr);

    void setRunning(bool on);
    bool isRunning() const { return tick_.isActive(); }
    // Which spoke is the bright one now (0 to 11).
    int step() const { return step_; }
    // The spokes at step (any integer; it wraps) around centre, scale times
    // the view's size: for pictures that show the indicator.
    static void paintSpokes(QPainter& p, const QPointF& centre, const QColor& color, int step, qreal scale = 1);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color_;
    Timer tick_;
    int step_ = 0;
};
