#pragma once
// The product's look on the launch and login screens: the logo tile (drawn,
// since the module ships no image assets yet), the deep-blue page and the
// gradient brand text.
#include <QEasingCurve>
#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace shell {

struct Brand {
    static QPixmap logo(int size);
    // Paints the deep-blue page with a radial glow of `glow` and two soft circles.
    static void paintBackground(QPainter& painter, const QRect& rect, const QColor& glow);
    static QString legalNotice();
    // An opacity animation from 0 to 1 on `widget` (owned by it), not started;
    // the widget is transparent until it runs.
    static QVariantAnimation* fadeIn(QWidget* widget, int ms, const QEasingCurve& curve);
};

// A page that paints the brand background behind its children.
class BrandBackground : public QWidget {
public:
    explicit BrandBackground(QWidget* parent = nullptr);
    void setGlow(const QColor& glow);
    QColor glow() const { return glow_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor glow_;
};

// The logo tile drawn scaled about its centre (the splash's entrance).
class ScaledLogo : public QWidget {
public:
    ScaledLogo(int size, QWidget* parent = nullptr);
    void setScale(double scale);
    double scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
    QPixmap logo_; // made at the first paint that shows it
    double scale_ = 1.0;
};

} // namespace shell
