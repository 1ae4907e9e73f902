#pragma once
// The App's colours, for every module screen: named colours generated from
// data/palette.json (the kit theme's roles, the groups of the finance, shop
// and companion screens, and the named colours the other screens share).
// The launch group is the host's (palette::launch), so the launch and login
// pages show what the host painted before them. Style sheets name colours as
// "@name" and go through sheet().
#include "kit/PaletteColors.h"
#include "ui/HostPaletteColors.h"
#include "ui/PaletteText.h"

#include <QList>

namespace palette {

namespace launch = hostpalette::launch;

inline std::span<const PaletteEntry> table()
{
    return { kNamedColors, std::size_t(kNamedColorCount) };
}
inline QString css(const QColor& color)
{
    return paletteCss(color);
}
inline QString sheet(const QString& text)
{
    return paletteSheet(text, table());
}
// A list of the palette (a gradient, a set of colours) as the kit takes it.
template <std::size_t N> QList<QColor> list(const std::array<QColor, N>& colors)
{
    return QList<QColor>(colors.begin(), colors.end());
}

} // namespace palette
