#pragma once
// A decoded picture as the app shows it. Qt's own conversion of YUV frames
// takes neither the frame's colour space nor its range into account (a red
// of a video stream came out orange); the planar and semi-planar 8-bit
// frames the decoders hand out are converted here with the coefficients of
// the frame's colour space (BT.601 where it says none, as decoders assume
// for such streams) and its range (video range where it says none).
#include <QImage>
#include <QVideoFrame>

namespace media::qt {

QImage imageOf(const QVideoFrame& frame);

} // namespace media::qt
