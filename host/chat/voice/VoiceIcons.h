#pragma once
// The voice pictures drawn in code: the input bar's voice key (a circle, a dot
// and three sound arcs on a 28-unit grid) and the voice bubble's speaker,
// whose waves light up one by one while it plays. Main thread only.
#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

namespace VoiceIcons {
// The voice key's icon, size points square.
QImage voiceIconWithSize(double size, const QColor& color);
// The bubble's speaker pointing to the bubble's tail: frame 0 is the still
// icon (every wave), frames 1 to 3 show that many waves.
void paintSpeaker(QPainter& painter, const QRectF& rect, bool outgoing, int frame);
} // namespace VoiceIcons
