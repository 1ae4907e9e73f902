#pragma once
// Camera pictures for the meeting video tests: a test pattern of four known
// colours, and whether a participant's tile shows it after VP8's round trip.
#include <QColor>
#include <QImage>
#include <array>

namespace picturefiles {

using Quarters = std::array<QColor, 4>; // top left, top right, bottom left, bottom right

// A camera's 4:3 picture of four coloured quarters.
QImage pattern(const Quarters& colours);
// Whether a tile (the picture filling it, its sides cropped, a name along its
// bottom) shows each quarter within `tolerance` per channel.
bool shows(const QImage& tile, const Quarters& colours, int tolerance = 40);
// Whether the tile is of one colour where the quarters would be (its placeholder).
bool plain(const QImage& tile, const QColor& colour, int tolerance = 2);

} // namespace picturefiles
