#include "ui/HostPalette.h"

#include <QColor>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Sorted by name, as the generated tables are.
const PaletteEntry kTable[] = {
    { "accent", QColor(9, 120, 254) },
    { "backdrop", QColor(0, 0, 0, 90) },
    { "launch.page", QColor(15, 23, 42) },
    { "text", QColor(32, 31, 34) },
};

} // namespace

TEST(PaletteText, WritesEachNamedColourIntoTheStyleSheet)
{
    const struct {
        const char* sheet;
        const char* expected;
    } cases[] = {
        { "color: @text;", "color: #201F22;" },
        { "background: @backdrop; border: 1px solid @accent;",
            "background: rgba(0,0,0,90); border: 1px solid #0978FE;" },
        { "QWidget { background: @launch.page; }", "QWidget { background: #0F172A; }" },
        { "stop:0 @accent,stop:1 @text)", "stop:0 #0978FE,stop:1 #201F22)" },
        // An unknown name stays as written; an address or a selector is no name.
        { "color: @txet;", "color: @txet;" },
        { "mail me at a@text.example", "mail me at a@text.example" },
        { "#homeButton { color: @text; }", "#homeButton { color: #201F22; }" },
        { "@ text", "@ text" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(paletteSheet(QString::fromUtf8(c.sheet), kTable), QString::fromUtf8(c.expected)) << c.sheet;
}

TEST(PaletteText, TheHostTableIsSortedAndKeepsTheLaunchColours)
{
    const auto table = std::span<const PaletteEntry>(hostpalette::kNamedColors, hostpalette::kNamedColorCount);
    ASSERT_FALSE(table.empty());
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
        [](const PaletteEntry& a, const PaletteEntry& b) { return std::strcmp(a.name, b.name) < 0; }));
    // Every single colour is found by its name, so sheet() sees all of them.
    for (const PaletteEntry& entry : table)
        EXPECT_EQ(paletteColor(QString::fromLatin1(entry.name), table), entry.color) << entry.name;
    EXPECT_EQ(hostpalette::sheet(QStringLiteral("background: @launch.page;")), QStringLiteral("background: #0F172A;"));
}
