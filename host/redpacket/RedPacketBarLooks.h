#pragma once
// The navigation bar's looks on the full-screen red-packet pages: opaque red
// with a white title and tint while a page shows, and the clear look the
// detail page leaves behind (clear background and shadow, black title, the
// default tint).
#include "ui/HostPalette.h"
#include "ui/NavigationBar.h"

namespace redpacketbar {

inline NavigationBar::Appearance red()
{
    NavigationBar::Appearance look;
    look.background = hostpalette::redpacket::red;
    look.tint = hostpalette::white;
    look.titleColor = hostpalette::white;
    look.titleFont.setPixelSize(17);
    look.titleFont.setWeight(QFont::DemiBold);
    look.shadow = hostpalette::redpacket::red;
    return look;
}

inline NavigationBar::Appearance clear()
{
    NavigationBar::Appearance look;
    look.background = hostpalette::transparent;
    look.tint = hostpalette::blue58;
    look.titleColor = hostpalette::black;
    look.titleFont.setPixelSize(17);
    look.titleFont.setWeight(QFont::DemiBold);
    look.shadow = hostpalette::transparent;
    return look;
}

} // namespace redpacketbar
