#pragma once
// The kit's palette: 29 slots in a fixed order (27 colours, two gradients),
// read from data/palette.json. CTheme::defaultTheme() is the engine's one
// palette, made on first use; DecorationFactory builds the kit's rounded boxes.
#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

namespace kit {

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
    QColor lighterGrey() const { return color(15); }
    QColor disabledFill() const { return color(22); }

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
    static const ThemeColorData& defaultTheme();
    static QColor c_primary_click() { return QColor::fromRgba(0xFF201F22); }
    static QList<QColor> c_bg_gradient() { return { QColor::fromRgba(0xFF0978FE), QColor::fromRgba(0x200978FE) }; }
    static QList<QColor> c_d_gradient() { return defaultTheme().gradient(23); }
    static QList<QColor> c_g_gradient() { return defaultTheme().gradient(24); }
    static LinearGradient btnGradient(bool isLTR = true) { return { c_g_gradient(), isLTR }; }
};

// A rounded box: optional fill, optional border, one radius on all corners.
struct BoxDecoration {
    std::optional<QColor> fill;
    std::optional<QColor> borderColor;
    double borderWidth = 0;
    double radius = 12;
    // The box as a style sheet body ("background: ...; border: ...; border-radius: ...;").
    QString styleSheet() const;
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
    static BoxDecoration inputDecoration(std::optional<QColor> color = std::nullopt, double radius = 12);
    static BoxShadow boxShadowAround();
};

} // namespace kit
