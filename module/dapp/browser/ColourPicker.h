#pragma once
// The colour dialog's colour apart from its widgets: a hue, saturation and
// value (HSV) triple that the palette square and the hue slider set, the
// conversions to RGB and HSL that its labels show, and the text a colour
// setting stores. The hue is kept on its own, so dragging through the grey
// edge or the black bottom of the palette does not lose it.
#include <QColor>
#include <QJsonValue>
#include <QPointF>
#include <QSizeF>
#include <QStringList>

namespace browser {

class ColourPicker {
public:
    // Which values the dialog's labels show.
    enum class Labels { rgb, hsv, hsl };
    struct Hsl {
        double hue = 0;
        double saturation = 0;
        double lightness = 0;
    };

    // Starts at white.
    ColourPicker() = default;

    double hue() const { return hue_; }
    double saturation() const { return saturation_; }
    double value() const { return value_; }
    QColor colour() const { return fromHsv(hue_, saturation_, value_); }

    // Degrees; 360 and beyond wrap, below 0 counts as 0.
    void setHue(double hue);
    // Each clamped to 0..1.
    void setSaturationValue(double saturation, double value);
    // A point of the palette square: saturation grows to the right, value
    // towards the top; points outside count as the nearest edge.
    void pickAt(const QPointF& point, const QSizeF& area);
    // A point along the hue slider, red at both ends.
    void pickHueAt(double x, double width);
    // Where the palette's cursor stands for the present colour.
    QPointF cursorIn(const QSizeF& area) const;

    // The labels' three names ("R", "G", "B" ...) and values ("255",
    // "120°", "50%" ...), each channel and percentage rounded.
    static QStringList names(Labels labels);
    QStringList values(Labels labels) const;

    static QColor fromHsv(double hue, double saturation, double value);
    static Hsl hslOf(double hue, double saturation, double value);
    // The text a colour setting stores and its button shows: "#AARRGGBB".
    static QString textOf(const QColor& colour);

private:
    double hue_ = 0;
    double saturation_ = 0;
    double value_ = 1;
};

} // namespace browser
