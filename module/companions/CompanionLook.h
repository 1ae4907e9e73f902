#pragma once
// The companion screens' own colours (their green accent, the letter-avatar
// palettes, the group placeholder, the light grey behind a picture), read once
// from the companion group of the App's palette (kit/Palette.h).
#include <QColor>
#include <QList>

namespace companions {

struct CompanionLook {
    QColor accent, accentPale, groupPlaceholder, avatarBacking, bubble, selectPill, phoneNumber;
    QList<QColor> letterColors, phoneLetterColors, headerIcons;

    static const CompanionLook& get();
};

} // namespace companions
