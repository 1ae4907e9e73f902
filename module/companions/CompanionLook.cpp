#include "CompanionLook.h"

#include "kit/Palette.h"

namespace companions {

const CompanionLook& CompanionLook::get()
{
    // Constant data, the same for every engine.
    static const CompanionLook look = [] {
        namespace c = palette::companion;
        CompanionLook l;
        l.accent = c::accent;
        l.accentPale = c::accentPale;
        l.groupPlaceholder = c::groupPlaceholder;
        l.avatarBacking = c::avatarBacking;
        l.bubble = c::bubble;
        l.selectPill = c::selectPill;
        l.phoneNumber = c::phoneNumber;
        l.letterColors = palette::list(c::letterColors);
        l.phoneLetterColors = palette::list(c::phoneLetterColors);
        l.headerIcons = palette::list(c::headerIcons);
        return l;
    }();
    return look;
}

} // namespace companions
