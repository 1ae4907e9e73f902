#pragma once
// The scanner's scan area, drawn only as a grid that sweeps down the area
// again and again: no frame, no corner marks, no dimming around it. The area
// spans the full width, a square whose centre lies 60 points above the view's
// centre (40 on views at most 480 points tall). It lets every touch through
// to what lies below. Time runs on Clock::current(). Main thread only.
#include <QWidget>
#include <memory>

class Timer;

class ScanAreaView : public QWidget {
public:
    static constexpr qint64 kSweepMs = 2000;
    static constexpr qint64 kFrameMs = 30;

    explicit ScanAreaView(QWidget* parent = nullptr);
    ~ScanAreaView() override;

    // The scan area within a view of this size.
    static QRect scanRect(const QSize& size);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;
    // How far the sweep has gone down the area, 0 to 1.
    qreal sweep() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<Timer> frames_;
    qint64 startedMs_ = 0;
};
