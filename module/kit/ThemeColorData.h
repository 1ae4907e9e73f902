#pragma once
// The kit's look: the theme of 29 slots in a fixed order (27 colours and two
// gradients, each a role of the App's palette, kit/Palette.h), font sizes and
// corner radii.
// CTheme::defaultTheme() is the engine's one palette, made on first use;
// DecorationFactory builds the kit's rounded boxes.
#include "kit/Palette.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;
class QWidget;

namespace kit {

// Font sizes, in points.
struct FontSize {
    static constexpr int badge = 10;
    static constexpr int caption = 11;
    static constexpr int footnote = 12;
    static constexpr int subhead = 13;
    static constexpr int body = 14;
    static constexpr int callout = 15;
    static constexpr int headline = 16;
    static constexpr int button = 17;
    static constexpr int title3 = 18;
    static constexpr int title2 = 20;
    static constexpr int keypad = 25;
    static constexpr int glyph = 26;
    static constexpr int title1 = 28;
    static constexpr int largeTitle = 30;
    static constexpr int display = 40;
};

// Corner radii, in points.
struct Radius {
    static constexpr int track = 2;
    static constexpr int indicator = 4;
    static constexpr int badge = 7;
    static constexpr int toast = 8;
    static constexpr int box = 12;
    static constexpr int control = 14;
    static constexpr int card = 16;
    static constexpr int tile = 32;
    static constexpr int sheet = 36;
};

// A colour for style sheets ("rgba(r,g,b,a)").
QString css(const QColor& color);
// "color: ...; font-size: Npx;" plus "font-weight: W;" when a weight is given.
QString textStyle(const QColor& color, int fontSize, int weight = 0);

class ThemeColorData {
public:
    static constexpr int kSlots = 29;

    ThemeColorData();
    // A colour slot (1-based); invalid for the gradient slots.
    QColor color(int slot) const;
    // A gradient slot's two colours (slots 23 and 24).
    QList<QColor> gradient(int slot) const;

    QColor accent() const { return color(1); }
    QColor buttonFill() const { return color(2); }
    QColor mainText() const { return color(4); }
    QColor secondaryText() const { return color(5); }
    QColor navFill() const { return color(7); }
    QColor green() const { return color(8); }
    QColor red() const { return color(9); }
    QColor white() const { return color(10); }
    QColor hairline() const { return color(12); }
    QColor inputFill() const { return color(13); }
    QColor lightGrey() const { return color(11); }
    QColor lighterGrey() const { return color(15); }
    QColor black() const { return color(17); }
    QColor disabledFill() const { return color(22); }
    // The dim layer under sheets and dialogs.
    static QColor backdrop() { return palette::backdrop; }

private:
    QList<QColor> colors_;
    QList<QList<QColor>> gradients_;
};

// A linear gradient: its colours from start to end, running left to right or top to bottom.
struct LinearGradient {
    QList<QColor> colors;
    bool horizontal = true;
    // "qlineargradient(...)" for style sheets.
    QString styleSheet() const;
};

struct CTheme {
    // The current engine's palette; outside every engine the same values,
    // made once (the palette never changes while the program runs).
    static const ThemeColorData& defaultTheme();
    // The palette of the engine `context` belongs to: what a tap reads.
    static const ThemeColorData& of(const QWidget* context);
    static QColor c_primary_click() { return defaultTheme().mainText(); }
    static QList<QColor> c_bg_gradient()
    {
        QColor faint = defaultTheme().accent();
        faint.setAlpha(0x20);
        return { defaultTheme().accent(), faint };
    }
    static QList<QColor> c_d_gradient() { return defaultTheme().gradient(23); }
    static QList<QColor> c_g_gradient() { return defaultTheme().gradient(24); }
    static LinearGradient btnGradient(bool isLTR = true) { return { c_g_gradient(), isLTR }; }
};

// A rounded box: optional fill, optional border, one radius on all corners.
struct BoxDecoration {
    std::optional<QColor> fill;
    std::optional<QColor> borderColor;
    double borderWidth = 0;
    double radius = Radius::box;
    // The box as a style sheet body ("background: ...; border: ...; border-radius: ...;").
    QString styleSheet() const;
    // Paints the box into `rect` (for widgets that draw themselves).
    void paint(QPainter& painter, const QRectF& rect) const;
};

struct BoxShadow {
    QColor color;
    double blurRadius = 0;
    double spreadRadius = 0;
    QPointF offset;
};

struct DecorationFactory {
    static BoxDecoration fillBorderDecoration();
    static BoxDecoration fillBorderDecorationForNav();
    static BoxDecoration fillGradientDecoration();
    static BoxDecoration borderDecoration(std::optional<QColor> borderColor = std::nullopt, double borderWidth = 1.5,
        std::optional<QColor> color = std::nullopt, bool isCheck = false);
    static BoxDecoration inputDecoration(std::optional<QColor> color = std::nullopt, double radius = Radius::box);
    static BoxShadow boxShadowAround();
};

} // namespace kit
