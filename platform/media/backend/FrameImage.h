#pragma once
// A decoded picture as the app shows it. Qt's own conversion of YUV frames
// takes neither the frame's colour space nor its range into account (a red
// of a video stream came out orange); the planar and semi-planar 8-bit
// frames the decoders hand out are converted here with the coefficients of
// the frame's colour space (BT.601 where it says none, as decoders assume
// for such streams) and its range (video range where it says none).
#include <QImage>
#include <QVideoFrame>
#include <functional>

class QVideoSink;

namespace media::qt {

QImage imageOf(const QVideoFrame& frame);

// Hands the sink's frames, set on the framework's render thread, to
// `receiver`'s thread, the newest only: a frame that comes while one still
// waits takes its place. A receiver that falls behind (a busy main thread, a
// player's thread held in a read) skips pictures instead of queueing every
// one of them, which a renderer that runs ahead of its clock sends without end.
// The sink and the receiver outlive whatever sets the sink's frames.
void forwardNewest(QVideoSink& sink, QObject& receiver, std::function<void(const QVideoFrame&)> deliver);

} // namespace media::qt
