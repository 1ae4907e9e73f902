#pragma once
// The dark look of the launch and login screens. The host paints its launch,
// login and start-waiting views with it before the module draws, and the
// module's launch and login pages take it through the kit's theme
// (kit::CTheme::launch()), so both sides show the same colours from this one
// place: the host does not link the module. Header only; values as 0xAARRGGBB.
#include <QColor>
#include <QRgb>

struct LaunchPalette {
    // Surfaces
    static constexpr QRgb page = 0xFF0F172A;
    static constexpr QRgb surface = 0xFF1E293B;
    static constexpr QRgb surfaceBorder = 0xFF334155;
    static constexpr QRgb surfaceFaint = 0x0DFFFFFF;
    static constexpr QRgb brandPage = 0xFF0A1633;
    static constexpr QRgb brandCircle = 0x0AFFFFFF;
    // Texts on the dark page
    static constexpr QRgb text = 0xFFFFFFFF;
    static constexpr QRgb textLabel = 0xFFCBD5E1;
    static constexpr QRgb textMuted = 0xFF94A3B8;
    static constexpr QRgb textFaint = 0xFF64748B;
    static constexpr QRgb textFoot = 0xFF475569;
    static constexpr QRgb textSoft = 0xBFFFFFFF;
    static constexpr QRgb textSkip = 0xB3FFFFFF;
    static constexpr QRgb textLoading = 0x99FFFFFF;
    static constexpr QRgb textLegal = 0x59FFFFFF;
    static constexpr QRgb onHighlight = 0xFF000000;
    // Highlights and states
    static constexpr QRgb highlight = 0xFFF59E0B;
    static constexpr QRgb highlightFaint = 0x26F59E0B;
    static constexpr QRgb highlightGlow = 0x3CF59E0B;
    static constexpr QRgb highlightDisabled = 0xFF78520A;
    static constexpr QRgb error = 0xFFEF4444;
    static constexpr QRgb successFill = 0xFF16A34A;
    static constexpr QRgb errorFill = 0xFF991B1B;
    static constexpr QRgb indicatorOff = 0x40FFFFFF;
    static constexpr QRgb trackFill = 0x1FFFFFFF;
    static constexpr QRgb gloss = 0x46FFFFFF;
    static constexpr QRgb glossEnd = 0x00FFFFFF;
    // The brand and the feature colours of the onboarding and permission cards
    static constexpr QRgb brandBlue = 0xFF3B8DD4;
    static constexpr QRgb brandNavy = 0xFF1E5BB8;
    static constexpr QRgb brandSky = 0xFF7EC8E8;
    static constexpr QRgb blue = 0xFF3B82F6;
    static constexpr QRgb blueDeep = 0xFF2563EB;
    static constexpr QRgb emerald = 0xFF10B981;
    static constexpr QRgb emeraldDeep = 0xFF059669;
    static constexpr QRgb violet = 0xFF8B5CF6;
    static constexpr QRgb pink = 0xFFEC4899;

    static QColor color(QRgb value) { return QColor::fromRgba(value); }
};
