#pragma once
// The App's colours, for every module screen: named colours generated from
// data/palette.json (the kit theme's roles, the groups of the finance, shop
// and companion screens, and the named colours the other screens share).
// The launch group is the host's (palette::launch), so the launch and login
// pages show what the host painted before them. Style sheets name colours as
// "@name" and go through palette::sheet() (generated with the colours).
#include "kit/PaletteColors.h"
#include "ui/HostPaletteColors.h"
#include "ui/PaletteText.h"

#include <QList>

namespace palette {

namespace launch = hostpalette::launch;

// A list of the palette (a gradient, a set of colours) as the kit takes it.
template <std::size_t N> QList<QColor> list(const std::array<QColor, N>& colors)
{
    return QList<QColor>(colors.begin(), colors.end());
}

} // namespace palette
