#pragma once
// Drawing steps the media items share: a picture filling a rounded box
// (aspect fill, clipped, with the thin grey border), a tinted icon, and the
// one-line labels of the card, file and location bubbles, and a picture
// stretched by its cap insets.
#include "ui/HostPalette.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QRectF>
#include <QString>

class QPainter;

namespace mediaview {
inline const QColor kBorderGrey(hostpalette::grey85);
constexpr double kPictureRadius = 14;

// The image with every pixel's colour replaced by colour, alpha kept.
QImage tinted(const QImage& image, const QColor& colour);
// The middle of the picture scaled to cover rect, clipped to it with the
// corner radius; a 0.5-point border of kBorderGrey when bordered.
void drawRoundedPicture(QPainter& p, const QRectF& rect, const QImage& picture, double radius, bool bordered = true);
// Aspect fill of rect, clipped to the path the caller set (none: the rect).
void drawAspectFill(QPainter& p, const QRectF& rect, const QImage& picture);
QFont systemFont(int pixelSize);
// The picture stretched over rect: the corners as they are, the edges
// stretched along, the middle both ways (capInsets in the picture's points).
void drawStretched(QPainter& p, const QRectF& rect, const QImage& picture, const QMargins& capInsets);
// A left-aligned label of one line, cut in the middle when too long.
void drawLabel(QPainter& p, const QRectF& rect, const QString& text, const QColor& colour, int fontSize);
} // namespace mediaview
