#pragma once
// The app's icon in a circle that grows and shrinks between 0.75 and 2.0 of
// its size through an elastic-out curve: forward over the animation's
// length, back over the same, again and again from when it is shown until it
// is hidden or removed. The widget holds the room of its largest scale
// (with the curve's overshoot), so that nothing around it is painted over.
// Named "browserLogo". UI thread only.
#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace browser {

class AnimatedVeneerBrowserLogo : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedVeneerBrowserLogo(int durationMs = 1000, int size = 100, QWidget* parent = nullptr);

    // The scale `ms` into a cycle of forward and back (2 × durationMs).
    static double scaleAt(int ms, int durationMs = 1000);
    // The room the widget takes on each side: the logo at its largest.
    static int roomFor(int size);
    // The app's icon clipped to a circle `size` points wide, drawn at twice
    // that so that it stays sharp when grown.
    static QPixmap circularIcon(int size);

    double scale() const { return scale_; }
    bool running() const;
    // Stops the loop at `ms` into its cycle (the screenshots' fixed frame).
    void holdAt(int ms);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int durationMs_;
    int size_;
    QPixmap logo_;
    double scale_;
    QVariantAnimation* animation_;
};

} // namespace browser
