#pragma once
// The gift effects as painters: every frame is a pure function of progress
// (0..1), seed and canvas size, so frames replay exactly and nothing is kept
// between them. One painter per effect of the gift catalogue.
#include "VoiceRoomGift.h"

#include <QColor>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QSizeF>

namespace voiceroom::effects {

// The seeded generator all random layouts draw from.
class Rng {
public:
    explicit Rng(qint64 seed)
        : state_(seed == 0 ? 1 : (seed & 0x7FFFFFFF))
    {
    }
    double next()
    {
        state_ = (state_ * 1103515245LL + 12345LL) & 0x7FFFFFFF;
        return double(state_) / 2147483647.0;
    }
    qint64 state() const { return state_; }

private:
    qint64 state_;
};

// The colour with its alpha replaced by opacity (clamped to 0..1).
QColor withOpacity(QColor colour, double opacity);
// A disc filled with a radial gradient of the given stops, centre to rim.
void radialDisc(QPainter& p, QPointF centre, double radius, const QList<QPair<double, QColor>>& stops);
void drawRadialRays(QPainter& p, QPointF centre, QColor colour, int count, double length, double opacity);
void drawSweepHighlight(QPainter& p, QSizeF size, double t);
void drawHeart(QPainter& p, QPointF centre, QColor colour, double size);
void drawGlow(QPainter& p, QPointF centre, QColor colour, double radius, double opacity);
// Black over the canvas, rising to `maximum` until p = rise, held until p = hold, then falling to 0 at p = 1.
double dimming(double p, double rise, double hold, double maximum);

// One packet of the red-packet rain in one frame: where its centre is, its
// turn, its size and its opacity.
struct FallingPacket {
    QPointF at;
    double angleDegrees = 0;
    double scale = 1;
    double opacity = 1;
};
// The rain's packets that show in this frame, in drawing order: none before
// 0.22 of the effect, at most 48.
QList<FallingPacket> fallingPackets(QSizeF size, double progress, qint64 seed);
void paintRedPacketRain(QPainter& p, QSizeF size, double progress, qint64 seed);
void paintFireworks(QPainter& p, QSizeF size, double progress, qint64 seed);
void paintAirplane(QPainter& p, QSizeF size, double progress, qint64 seed);
void paintRocket(QPainter& p, QSizeF size, double progress, qint64 seed);
void paintEmojiBurst(QPainter& p, QSizeF size, double progress, qint64 seed, const QString& emoji, QColor colour);
void paintTrophy(QPainter& p, QSizeF size, double progress, qint64 seed);

// The frame of a gift's effect.
void paintGiftEffect(QPainter& p, QSizeF size, const VoiceRoomGift& gift, double progress, qint64 seed);

} // namespace voiceroom::effects
