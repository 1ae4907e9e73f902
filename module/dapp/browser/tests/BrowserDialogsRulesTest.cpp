// The decisions of the browser's small views and dialogs, apart from their
// widgets: the find bar's searches and counts, the colour dialog's colours,
// the multi-select dialog's selection and the logo's scale.
#include "dapp/browser/AnimatedVeneerBrowserLogo.h"
#include "dapp/browser/ColourPicker.h"
#include "dapp/browser/FindOnPage.h"
#include "dapp/browser/MultiSelection.h"

#include <gtest/gtest.h>

using namespace browser;

TEST(FindOnPage, CountsOnlyTheLatestSearch)
{
    FindOnPage find;
    EXPECT_EQ(find.countText(), "") << "nothing searched yet";
    EXPECT_FALSE(find.start(FindOnPage::Step::next, QString())) << "the arrows need a text";
    EXPECT_FALSE(find.start(FindOnPage::Step::previous, QString()));

    const auto first = find.start(FindOnPage::Step::all, QStringLiteral("apple"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "apple");
    EXPECT_FALSE(first->backward);
    const auto back = find.start(FindOnPage::Step::previous, QStringLiteral("apple"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->backward);
    EXPECT_FALSE(find.answer(first->serial, { 1, 3 })) << "a later search came in between";
    EXPECT_EQ(find.countText(), "");
    EXPECT_TRUE(find.answer(back->serial, { 3, 3 }));
    EXPECT_EQ(find.countText(), "3/3");

    // The page's answers as the bar shows them.
    struct Case {
        veneer::WebSurface::FindResult result;
        const char* shown;
    };
    const Case cases[] = {
        { { 2, 5 }, "2/5" },
        { { 0, 0 }, "0/0" },
        { { 7, 3 }, "0/3" },
        { { 1, -1 }, "0/0" },
    };
    for (const Case& c : cases) {
        const auto search = find.start(FindOnPage::Step::next, QStringLiteral("apple"));
        ASSERT_TRUE(search);
        ASSERT_TRUE(find.answer(search->serial, c.result));
        EXPECT_EQ(find.countText(), QString::fromLatin1(c.shown)) << c.result.active << "/" << c.result.matches;
    }

    // An empty submit clears the page's matches, and its answer counts nothing.
    const auto pending = find.start(FindOnPage::Step::next, QStringLiteral("apple"));
    const auto cleared = find.start(FindOnPage::Step::all, QString());
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(cleared->text.isEmpty());
    EXPECT_FALSE(find.answer(cleared->serial, { 0, 0 }));
    EXPECT_FALSE(find.answer(pending->serial, { 1, 3 })) << "asked before the clear";
    EXPECT_EQ(find.countText(), "");
    const auto again = find.start(FindOnPage::Step::all, QStringLiteral("pear"));
    find.clear();
    EXPECT_FALSE(find.answer(again->serial, { 1, 1 })) << "the bar closed meanwhile";
    EXPECT_EQ(find.countText(), "");
}

TEST(ColourPicker, ConvertsHsvToRgbAndHsl)
{
    // Worked by hand from the usual HSV and HSL formulas.
    struct Case {
        double h, s, v;
        const char* text;
        const char* rgb;
        const char* hsv;
        const char* hsl;
    };
    const Case cases[] = {
        { 0, 0, 1, "#FFFFFFFF", "255 255 255", "0° 0% 100%", "0° 0% 100%" },
        { 0, 0, 0, "#FF000000", "0 0 0", "0° 0% 0%", "0° 0% 0%" },
        { 0, 1, 1, "#FFFF0000", "255 0 0", "0° 100% 100%", "0° 100% 50%" },
        { 120, 1, 1, "#FF00FF00", "0 255 0", "120° 100% 100%", "120° 100% 50%" },
        { 240, 1, 0.5, "#FF000080", "0 0 128", "240° 100% 50%", "240° 100% 25%" },
        { 60, 0.5, 1, "#FFFFFF80", "255 255 128", "60° 50% 100%", "60° 100% 75%" },
        { 300, 0.25, 0.8, "#FFCC99CC", "204 153 204", "300° 25% 80%", "300° 33% 70%" },
        { 359.6, 1, 1, "#FFFF0002", "255 0 2", "0° 100% 100%", "0° 100% 50%" },
        // Out of range: the hue wraps, the rest is clamped.
        { 480, 2, -1, "#FF000000", "0 0 0", "120° 100% 0%", "120° 0% 0%" },
    };
    for (const Case& c : cases) {
        ColourPicker p;
        p.setHue(c.h);
        p.setSaturationValue(c.s, c.v);
        const QString at = QStringLiteral("hsv(%1, %2, %3)").arg(c.h).arg(c.s).arg(c.v);
        EXPECT_EQ(ColourPicker::textOf(p.colour()), QString::fromLatin1(c.text)) << at.toStdString();
        EXPECT_EQ(p.values(ColourPicker::Labels::rgb).join(' '), QString::fromLatin1(c.rgb)) << at.toStdString();
        EXPECT_EQ(p.values(ColourPicker::Labels::hsv).join(' '), QString::fromUtf8(c.hsv)) << at.toStdString();
        EXPECT_EQ(p.values(ColourPicker::Labels::hsl).join(' '), QString::fromUtf8(c.hsl)) << at.toStdString();
    }
    EXPECT_EQ(ColourPicker::names(ColourPicker::Labels::rgb), (QStringList { "R", "G", "B" }));
    EXPECT_EQ(ColourPicker::names(ColourPicker::Labels::hsl), (QStringList { "H", "S", "L" }));
}

TEST(ColourPicker, PalettePointsPickSaturationAndValueAndKeepTheHue)
{
    const QSizeF area(300, 240);
    ColourPicker p;
    EXPECT_EQ(p.colour(), QColor(255, 255, 255)) << "starts at white";
    p.pickHueAt(150, 300);
    EXPECT_DOUBLE_EQ(p.hue(), 180);
    p.pickAt({ 300, 0 }, area);
    EXPECT_EQ(ColourPicker::textOf(p.colour()), "#FF00FFFF");
    // Through the grey left edge and the black bottom the hue stays.
    p.pickAt({ 0, 120 }, area);
    EXPECT_EQ(p.colour(), QColor(128, 128, 128));
    p.pickAt({ 150, 240 }, area);
    EXPECT_EQ(p.colour(), QColor(0, 0, 0));
    p.pickAt({ 150, 0 }, area);
    EXPECT_EQ(p.colour(), QColor(128, 255, 255)) << "the hue came back with the colour";
    EXPECT_EQ(p.cursorIn(area), QPointF(150, 0));
    // Outside the square: the nearest edge; the slider's ends are red.
    p.pickAt({ -40, 500 }, area);
    EXPECT_DOUBLE_EQ(p.saturation(), 0);
    EXPECT_DOUBLE_EQ(p.value(), 0);
    p.pickHueAt(320, 300);
    EXPECT_DOUBLE_EQ(p.hue(), 0);
    p.pickHueAt(-5, 300);
    EXPECT_DOUBLE_EQ(p.hue(), 0);
}

TEST(MultiSelection, KeepsTheEarlierValuesFirstAndTheNewOnesInTickOrder)
{
    struct Case {
        const char* name;
        QStringList initial;
        QList<QPair<QString, bool>> ticks;
        QStringList expected;
    };
    const Case cases[] = {
        { "ticked after the earlier one", { "LINK" }, { { "PHONE_NUMBER", true }, { "ADDRESS", true } },
            { "LINK", "PHONE_NUMBER", "ADDRESS" } },
        { "ticked and cleared", { "LINK" }, { { "ADDRESS", true }, { "ADDRESS", false } }, { "LINK" } },
        { "an earlier value cleared", { "LINK", "NONE" }, { { "LINK", false } }, { "NONE" } },
        { "cleared and ticked again goes last", { "LINK", "NONE" }, { { "LINK", false }, { "LINK", true } },
            { "NONE", "LINK" } },
        { "ticked twice counts once", {}, { { "ALL", true }, { "ALL", true } }, { "ALL" } },
        { "clearing what is not there", {}, { { "ALL", false } }, {} },
        { "repeats before count once", { "LINK", "LINK" }, {}, { "LINK" } },
    };
    for (const Case& c : cases) {
        MultiSelection selection(c.initial);
        for (const auto& [value, on] : c.ticks)
            selection.setChecked(value, on);
        EXPECT_EQ(selection.values(), c.expected) << c.name;
    }
}

TEST(AnimatedVeneerBrowserLogo, GrowsElasticallyThenShrinksTheSameWayAgainAndAgain)
{
    struct Case {
        int ms;
        double scale;
    };
    // 0.75 + 1.25 × elastic-out(t); t runs up over the first second and down over the next.
    const Case cases[] = { { 0, 0.75 }, { 100, 0.75 + 1.25 * 1.0 }, { 200, 0.75 + 1.25 * 1.25 }, { 1000, 2.0 },
        { 1800, 0.75 + 1.25 * 1.25 }, { 2000, 0.75 }, { 2200, 0.75 + 1.25 * 1.25 }, { -1800, 0.75 + 1.25 * 1.25 } };
    for (const Case& c : cases)
        EXPECT_NEAR(AnimatedVeneerBrowserLogo::scaleAt(c.ms), c.scale, 0.002) << c.ms << " ms";
    EXPECT_NEAR(AnimatedVeneerBrowserLogo::scaleAt(300), AnimatedVeneerBrowserLogo::scaleAt(1700), 1e-9);

    double largest = 0;
    for (int ms = 0; ms <= 1000; ++ms)
        largest = std::max(largest, AnimatedVeneerBrowserLogo::scaleAt(ms));
    EXPECT_GT(largest, 2.0) << "the curve overshoots";
    EXPECT_GE(AnimatedVeneerBrowserLogo::roomFor(100), largest * 100) << "the widget holds the largest logo";

    AnimatedVeneerBrowserLogo logo;
    EXPECT_FALSE(logo.running());
    logo.show();
    EXPECT_TRUE(logo.running()) << "runs from when it is shown";
    logo.hide();
    EXPECT_FALSE(logo.running()) << "and stops when it goes";
}
