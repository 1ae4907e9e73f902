#pragma once
// The common frame of the location, card and file bubbles: a picture of the
// display size with the bubble of the item's side painted over it all (the
// light outgoing bubble, the incoming one), ready for the item's contents.
#include <QImage>
#include <QSizeF>

namespace swmedia {
QImage bubbleFrame(const QSizeF& size, bool outgoing);
} // namespace swmedia
