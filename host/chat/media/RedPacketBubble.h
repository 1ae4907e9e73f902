#pragma once
// The red-packet bubble: a 220 x 90 card in the currency's gradient with the
// coin, the amount, the greeting and the state line (RedPacketCard), dimmed
// once the packet is taken or expired. Drawn once per packet, state and side,
// then kept (main thread).
#include <QImage>
#include <QSizeF>

class RedPacketMediaItem;

namespace RedPacketBubble {

inline constexpr QSizeF kDisplaySize { 220, 90 };

QImage draw(const RedPacketMediaItem& item);

} // namespace RedPacketBubble
