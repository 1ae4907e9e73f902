#pragma once
// A thin progress bar: a track the bar's full size and a fill that grows from
// the left edge, both with rounded ends. Main thread only.
#include "ui/HostPalette.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

class HWVideoProgress : public QWidget {
    Q_OBJECT
public:
    explicit HWVideoProgress(QWidget* parent = nullptr);

    void set(const QColor& trackColor, const QColor& progressColor, double cornerRadius);
    // Animates the fill to the fraction (at most 1) over `duration` seconds.
    void setProgress(double fraction, double duration);
    // The fraction the fill shows, or moves to.
    double progress() const { return progress_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();

    QWidget* back_;
    QWidget* tView_;
    QPointer<QPropertyAnimation> animation_;
    QColor track_ = hostpalette::whiteAlpha30;
    QColor fill_ = hostpalette::white;
    double radius_ = -1; // half the height until set
    double progress_ = 0;
};
