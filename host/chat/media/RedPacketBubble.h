#pragma once
// The red-packet bubble: an envelope in the packet colour with its greeting,
// faded with its state once the packet is taken or expired. Drawn once per
// packet, state and side, then kept (main thread).
#include <QImage>
#include <QSizeF>

class RedPacketMediaItem;

namespace RedPacketBubble {

inline constexpr QSizeF kDisplaySize { 230, 92 };

QImage draw(const RedPacketMediaItem& item);

} // namespace RedPacketBubble
