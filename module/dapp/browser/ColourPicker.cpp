#include "ColourPicker.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace browser {

namespace {
double unit(double x)
{
    return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
}

QString percent(double x)
{
    return QStringLiteral("%1%").arg(qRound(x * 100));
}
} // namespace

void ColourPicker::setHue(double hue)
{
    hue_ = std::isnan(hue) || hue < 0 ? 0.0 : std::fmod(hue, 360.0);
}

void ColourPicker::setSaturationValue(double saturation, double value)
{
    saturation_ = unit(saturation);
    value_ = unit(value);
}

void ColourPicker::pickAt(const QPointF& point, const QSizeF& area)
{
    if (area.width() <= 0 || area.height() <= 0)
        return;
    setSaturationValue(point.x() / area.width(), 1.0 - point.y() / area.height());
}

void ColourPicker::pickHueAt(double x, double width)
{
    if (width <= 0)
        return;
    setHue(360.0 * unit(x / width));
}

QPointF ColourPicker::cursorIn(const QSizeF& area) const
{
    return { saturation_ * area.width(), (1.0 - value_) * area.height() };
}

QStringList ColourPicker::names(Labels labels)
{
    switch (labels) {
    case Labels::rgb:
        return { QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B") };
    case Labels::hsv:
        return { QStringLiteral("H"), QStringLiteral("S"), QStringLiteral("V") };
    case Labels::hsl:
        break;
    }
    return { QStringLiteral("H"), QStringLiteral("S"), QStringLiteral("L") };
}

QStringList ColourPicker::values(Labels labels) const
{
    const QString degrees = QStringLiteral("%1\u00B0").arg(qRound(hue_) % 360);
    switch (labels) {
    case Labels::rgb: {
        const QColor c = colour();
        return { QString::number(c.red()), QString::number(c.green()), QString::number(c.blue()) };
    }
    case Labels::hsv:
        return { degrees, percent(saturation_), percent(value_) };
    case Labels::hsl:
        break;
    }
    const Hsl hsl = hslOf(hue_, saturation_, value_);
    return { degrees, percent(hsl.saturation), percent(hsl.lightness) };
}

QColor ColourPicker::fromHsv(double hue, double saturation, double value)
{
    const double h = std::fmod(std::max(0.0, hue), 360.0) / 60.0;
    const double s = unit(saturation);
    const double v = unit(value);
    const double chroma = v * s;
    const double x = chroma * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    switch (int(h)) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    const double m = v - chroma;
    return QColor(qRound((r + m) * 255), qRound((g + m) * 255), qRound((b + m) * 255));
}

ColourPicker::Hsl ColourPicker::hslOf(double hue, double saturation, double value)
{
    const double v = unit(value);
    const double lightness = v * (1.0 - unit(saturation) / 2.0);
    const double room = std::min(lightness, 1.0 - lightness);
    // Black and white have no saturation of their own.
    const double s = room <= 0 ? 0.0 : (v - lightness) / room;
    return { std::fmod(std::max(0.0, hue), 360.0), unit(s), lightness };
}

QString ColourPicker::textOf(const QColor& colour)
{
    return colour.name(QColor::HexArgb).toUpper();
}

} // namespace browser
