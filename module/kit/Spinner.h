#pragma once
// An indeterminate round spinner: three quarters of a ring in the given
// colour, turning while it is visible.
#include <QColor>
#include <QWidget>

namespace kit {

class Spinner : public QWidget {
public:
    Spinner(int size, const QColor& color, QWidget* parent = nullptr);
    int angle() const { return angle_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor color_;
    int angle_ = 0;
    int timer_ = 0;
};

} // namespace kit
