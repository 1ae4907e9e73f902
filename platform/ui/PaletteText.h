#pragma once
// Colours as style-sheet text, shared by the host's and the App's palettes.
// A style sheet names palette colours as "@name" (a palette entry's dotted
// name) and goes through its side's sheet(), which writes each colour's text
// in place; so a screen's style sheet never carries a colour of its own.
#include <QColor>
#include <QString>
#include <QStringView>
#include <span>

// One palette colour by its dotted name (the generated tables, sorted by name).
struct PaletteEntry {
    const char* name;
    QColor color;
};

// "#RRGGBB" for an opaque colour, "rgba(r,g,b,a)" (alpha 0 to 255) otherwise.
QString paletteCss(const QColor& color);
// `text` with every "@name" of `table` replaced by paletteCss() of its colour.
// A name the table lacks stays as it is (and is logged): the check over the
// sources refuses such names before they ship.
QString paletteSheet(QStringView text, std::span<const PaletteEntry> table);
// The colour of `name` in `table`, or an invalid colour.
QColor paletteColor(QStringView name, std::span<const PaletteEntry> table);
