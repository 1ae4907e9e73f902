#include "GiftEffectPainters.h"

#include "kit/Palette.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace voiceroom::effects {
namespace {

constexpr double kPi = 3.14159265358979323846;

double clamp(double v, double a, double b)
{
    return std::clamp(v, a, b);
}

QColor at(QColor c, double opacity)
{
    return withOpacity(c, opacity);
}

QColor rgb(quint32 argb, double opacity = 1.0)
{
    return at(QColor::fromRgba(argb), opacity);
}

void additive(QPainter& p)
{
    p.setCompositionMode(QPainter::CompositionMode_Plus);
}

void normal(QPainter& p)
{
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void disc(QPainter& p, QPointF c, double r, const QBrush& brush)
{
    if (r <= 0)
        return;
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawEllipse(c, r, r);
}

void dim(QPainter& p, QSizeF size, double opacity)
{
    normal(p);
    p.fillRect(QRectF(QPointF(0, 0), size), rgb(0xFF000000, opacity));
}

void glyph(QPainter& p, const QString& text, QPointF centre, double px, int weight, QColor colour, bool italic = false)
{
    QFont font = p.font();
    font.setPixelSize(std::max(1, int(std::lround(px))));
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(colour);
    const QRectF box(centre.x() - px * 4, centre.y() - px, px * 8, px * 2);
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlpha(int(std::lround(clamp(opacity, 0, 1) * 255)));
    return colour;
}

void radialDisc(QPainter& p, QPointF c, double r, const QList<QPair<double, QColor>>& stops)
{
    if (r <= 0)
        return;
    QRadialGradient g(c, r);
    for (const auto& [stop, colour] : stops)
        g.setColorAt(stop, colour);
    disc(p, c, r, g);
}

double dimming(double p, double rise, double hold, double maximum)
{
    double d;
    if (p < rise)
        d = maximum * p / rise;
    else if (p <= hold)
        d = maximum;
    else
        d = maximum * (1 - (p - hold) / (1 - hold));
    return clamp(d, 0, maximum);
}

void drawRadialRays(QPainter& p, QPointF centre, QColor colour, int count, double length, double opacity)
{
    if (opacity <= 0)
        return;
    additive(p);
    p.setPen(QPen(at(colour, opacity), 2));
    for (int i = 0; i < count; ++i) {
        const double t = 2 * kPi * i / count;
        const QPointF dir(std::cos(t), std::sin(t));
        p.drawLine(centre + 12 * dir, centre + length * dir);
    }
}

void drawSweepHighlight(QPainter& p, QSizeF size, double t)
{
    if (t <= 0 || t >= 1)
        return;
    additive(p);
    radialDisc(p, QPointF(size.width() * t, 0.42 * size.height()), 0.55 * size.width(),
        { { 0, rgb(0xFFFFD700, 0.35) }, { 1, rgb(0xFFFFD700, 0) } });
}

void drawHeart(QPainter& p, QPointF c, QColor colour, double s)
{
    if (s <= 0)
        return;
    const double x = c.x(), y = c.y();
    QPainterPath path(QPointF(x, y + 0.6 * s));
    path.cubicTo(QPointF(x - 1.4 * s, y - 0.2 * s), QPointF(x - 0.6 * s, y - 1.2 * s), QPointF(x, y - 0.3 * s));
    path.cubicTo(QPointF(x + 0.6 * s, y - 1.2 * s), QPointF(x + 1.4 * s, y - 0.2 * s), QPointF(x, y + 0.6 * s));
    p.setPen(Qt::NoPen);
    p.fillPath(path, colour);
}

void drawGlow(QPainter& p, QPointF centre, QColor colour, double radius, double opacity)
{
    additive(p);
    radialDisc(p, centre, radius, { { 0, at(colour, opacity) }, { 1, at(colour, 0) } });
}

namespace {

void drawFuMedallion(QPainter& p, QPointF c, double R, double a)
{
    additive(p);
    radialDisc(p, c, 1.7 * R, { { 0, rgb(0xFFFFE08A, 0.55 * a) }, { 1, rgb(0xFFFFB300, 0) } });
    normal(p);
    radialDisc(p, c, R, { { 0, rgb(0xFFFFE6A0, a) }, { 1, rgb(0xFFFFB300, a) } });
    disc(p, c, 0.74 * R, rgb(0xFFB23030, a));
    disc(p, c, 0.62 * R, rgb(0xFFD93232, a));
    // text-check: allow (artwork of the gift's effect, drawn in every language)
    glyph(p, QStringLiteral("福"), c, 1.05 * R, 900, rgb(0xFFFFE08A, a));
}

void drawPacket(QPainter& p)
{
    normal(p);
    p.setPen(Qt::NoPen);
    QLinearGradient body(QPointF(-22, -30), QPointF(22, 30));
    body.setColorAt(0, rgb(0xFFFF7A7A));
    body.setColorAt(1, rgb(0xFFCC1F1F));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(-22, -30, 44, 60), 7, 7);
    QPainterPath flap;
    flap.moveTo(-22, -14);
    flap.lineTo(-22, -23);
    flap.quadTo(-22, -30, -15, -30);
    flap.lineTo(15, -30);
    flap.quadTo(22, -30, 22, -23);
    flap.lineTo(22, -14);
    flap.closeSubpath();
    QLinearGradient flapFill(QPointF(0, -30), QPointF(0, -14));
    flapFill.setColorAt(0, rgb(0xFFFFE08A));
    flapFill.setColorAt(1, rgb(0xFFFFB300));
    p.fillPath(flap, flapFill);
    QPainterPath clasp;
    clasp.moveTo(-3, -14);
    clasp.lineTo(3, -14);
    clasp.lineTo(0, -8);
    clasp.closeSubpath();
    p.fillPath(clasp, rgb(0xFFFFB300));
    disc(p, QPointF(0, 6), 11.5, rgb(0xFFFFD56B));
    // text-check: allow (artwork of the gift's effect, drawn in every language)
    glyph(p, QStringLiteral("福"), QPointF(0, 6), 14, 900, rgb(0xFF8B0000));
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0xFFFFD56B));
    p.drawRoundedRect(QRectF(-18, 24, 36, 3), 1.5, 1.5);
}

void drawCoinBubble(QPainter& p, QPointF pos, const QString& label, double o)
{
    normal(p);
    const QPointF coin(pos.x() - 12, pos.y());
    QLinearGradient g(QPointF(coin.x() - 9, 0), QPointF(coin.x() + 9, 0));
    g.setColorAt(0, rgb(0xFFFFE08A, o));
    g.setColorAt(1, rgb(0xFFFFB300, o));
    disc(p, coin, 9, g);
    QFont font = p.font();
    font.setPixelSize(13);
    font.setWeight(QFont::Weight(800));
    p.setFont(font);
    const QRectF box(pos.x(), pos.y() - 10, 60, 20);
    p.setPen(rgb(0xFF000000, 0.6 * o));
    p.drawText(box.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.setPen(rgb(0xFFFFE08A, o));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace

QList<FallingPacket> fallingPackets(QSizeF size, double pr, qint64 seed)
{
    QList<FallingPacket> packets;
    if (pr < 0.22)
        return packets;
    const double W = size.width(), H = size.height();
    Rng g(seed);
    for (int i = 0; i < 48; ++i) {
        const double r1 = g.next();
        const double t = clamp(((pr - 0.22) / 0.78 - 0.4 * r1) * 1.5, 0, 1);
        if (t <= 0)
            continue;
        const double r2 = g.next(), r3 = g.next(), r4 = g.next(), r5 = g.next();
        const double x = W * (0.18 + 0.32 * (i % 3)) + (r2 - 0.5) * 0.14 * W;
        const double y = t < 0.78 ? -0.12 * H + 1.04 * H * std::pow(t / 0.78, 2)
                                  : 0.94 * H - 32 * std::sin(kPi * (t - 0.78) / 0.22);
        packets.append(
            { QPointF(x + 18 * (2 * r4 - 1) * std::sin(2 * kPi * t), y), (t * (2 + 2.5 * r3) - 1) * 0.3 * 180 / kPi,
                0.78 + 0.4 * r5, clamp(t <= 0.86 ? 1 : 1 - (t - 0.86) / 0.14, 0, 1) });
    }
    return packets;
}

void paintRedPacketRain(QPainter& p, QSizeF size, double pr, qint64 seed)
{
    const double W = size.width(), H = size.height();
    dim(p, size, dimming(pr, 0.18, 0.85, 0.32));
    if (pr < 0.28) {
        const double d = pr / 0.28;
        const double e = clamp(d < 0.6 ? 1.2 * d / 0.6 : 1.2 - 0.2 * (d - 0.6) / 0.4, 0, 1.2);
        const double R = 60 * e;
        const double a = clamp(d < 0.85 ? 1 : 1 - (d - 0.85) / 0.15, 0, 1);
        if (R > 0 && a > 0)
            drawFuMedallion(p, QPointF(W / 2, 0.42 * H), R, a);
    }
    for (const FallingPacket& packet : fallingPackets(size, pr, seed)) {
        p.save();
        p.translate(packet.at);
        p.rotate(packet.angleDegrees);
        p.scale(packet.scale, packet.scale);
        p.setOpacity(packet.opacity);
        drawPacket(p);
        p.restore();
    }
    if (pr > 0.55 && pr < 0.95) {
        Rng c(seed ^ 0xBEEF);
        for (int i = 0; i < 6; ++i) {
            const double h = (pr - (0.55 + 0.05 * i)) / 0.3;
            if (h <= 0 || h > 1)
                continue;
            const double r1 = c.next();
            const QPointF pos(W * (0.15 + 0.7 * r1), 0.85 * H - 80 * h);
            const double o = clamp(1 - h, 0, 1);
            const double r2 = c.next();
            drawCoinBubble(p, pos, QStringLiteral("+%1").arg(int(6 + 93 * r2)), o);
        }
    }
    normal(p);
}

void paintFireworks(QPainter& p, QSizeF size, double pr, qint64 seed)
{
    const double W = size.width(), H = size.height(), S = std::min(W, H);
    static const quint32 palette[] = { 0xFFFF6B9D, 0xFFFFB84D, 0xFFFFD700, 0xFFC084FC, 0xFFFF7A7A };
    static const double starts[] = { 0.05, 0.18, 0.32, 0.46, 0.58 };
    dim(p, size, dimming(pr, 0.15, 0.82, 0.36));
    if (pr < 0.2)
        drawSweepHighlight(p, size, pr / 0.2);
    Rng g(seed);
    additive(p);
    for (int i = 0; i < 5; ++i) {
        const double e = (pr - starts[i]) / 0.42;
        if (e <= 0 || e > 1)
            continue;
        const double r1 = g.next(), r2 = g.next();
        const QPointF B(W * (0.15 + 0.7 * r1), H * (0.18 + 0.3 * r2));
        const quint32 A = palette[i % 5], C = palette[(i + 2) % 5];
        if (e < 0.16) {
            const double yh = 1.05 * H + (e / 0.16) * (B.y() - 1.05 * H);
            disc(p, QPointF(B.x(), yh), 3.8, rgb(A, 0.85));
            for (int j = 1; j <= 9 && yh + 7 * j <= H; ++j)
                disc(p, QPointF(B.x(), yh + 7 * j), clamp(3.8 - 0.36 * j, 0.5, 3.8),
                    rgb(A, clamp(0.85 - 0.09 * j, 0, 0.85)));
            continue;
        }
        const double q = (e - 0.16) / 0.84;
        if (q < 0.18) {
            const double f = q / 0.18, o = 0.95 * (1 - f), R = 32 + 80 * f;
            radialDisc(p, B, R, { { 0, rgb(0xFFFFFFFF, o) }, { 0.4, rgb(A, 0.7 * o) }, { 1, rgb(A, 0) } });
            drawRadialRays(p, B, palette::white, 18, 1.4 * R, 0.55 * o);
        }
        const double u = 1 - q, spread = 1 - u * u, drop = 70 * q * q, R0 = 0.36 * S;
        const double z = (1 - 0.65 * q) * 2.6, w = clamp(u, 0, 1);
        for (int j = 0; j < 80; ++j) {
            const double r3 = g.next(), r4 = g.next();
            const double a = 2 * kPi * j / 80 + 0.04 * r3;
            const double t = R0 * (0.55 + 0.65 * r4) * spread;
            const quint32 colour = j % 2 ? C : A;
            const QPointF spark(B.x() + t * std::cos(a), B.y() + t * std::sin(a) + drop);
            disc(p, spark, clamp(z, 0.4, 2.6), rgb(colour, 0.95 * w));
            if (q < 0.7) {
                for (int k = 1; k <= 4; ++k) {
                    const double F = t - 0.04 * R0 * k;
                    if (F <= 0)
                        break;
                    disc(p, QPointF(B.x() + F * std::cos(a), B.y() + F * std::sin(a) + q * q * (70 - 14 * k)),
                        clamp(z - 0.5 * k, 0.3, 2), rgb(colour, w * (0.5 - 0.08 * k)));
                }
            }
            if (q > 0.55 && q < 0.85 && j % 7 == 0)
                drawHeart(p, spark, rgb(A, 0.85 * w), 3.4 * (1 - (q - 0.55) / 0.3));
        }
    }
    normal(p);
}

void paintAirplane(QPainter& p, QSizeF size, double pr, qint64 seed)
{
    const double W = size.width(), H = size.height();
    dim(p, size, dimming(pr, 0.18, 0.85, 0.18));
    Rng g(seed);
    normal(p);
    for (int i = 0; i < 16; ++i) {
        const double r1 = g.next(), delta = 0.6 * r1;
        const double f = clamp(pr - delta, 0, 1);
        if (f <= 0)
            continue;
        const double r2 = g.next(), fl = f / (1 - delta);
        const QPointF pos(W * r2 + 12 * std::sin(2 * kPi * fl + i), 0.85 * H - 0.55 * H * fl);
        const double r3 = g.next();
        drawHeart(p, pos, rgb(0xFFFFB6C1, 0.7 * clamp(1 - fl, 0, 1)), 4 + 3 * r3);
    }
    const double X = (W + 320) * pr - 160, Y = 0.46 * H - 0.12 * H * std::sin(kPi * pr), heading = -0.18;
    static const quint32 trail[] = { 0xFFFFFFFF, 0xFFE0E7FF, 0xFFFFB6C1, 0xFFFFD56B, 0xFFC084FC };
    additive(p);
    for (int j = 1; j <= 31; ++j) {
        const double cx = X - 12 * j * std::cos(heading) - 20;
        if (cx < -60)
            break;
        const double cy = Y - 12 * j * std::sin(heading) + 0.4 * j;
        disc(p, QPointF(cx, cy), 4 + 0.7 * j, rgb(trail[(j / 6) % 5], clamp(0.7 - 0.022 * j, 0, 0.7)));
    }
    normal(p);
    p.setPen(QPen(rgb(0xFFFFFFFF, 0.55), 1.4));
    p.drawLine(QPointF(X - 18, Y + 4), QPointF(X - 70, Y + 26));
    drawHeart(p, QPointF(X - 70, Y + 26), rgb(0xFFFF6B9D), 18);
    drawHeart(p, QPointF(X - 70, Y + 26), rgb(0xFFFFB6C1), 14);
    p.save();
    p.translate(X, Y);
    p.rotate(heading * 180 / kPi);
    const QPolygonF shadow({ QPointF(-26, -10), QPointF(34, 2), QPointF(-26, 14), QPointF(-14, 2) });
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0xFF000000, 0.18));
    p.drawPolygon(shadow);
    const QPolygonF body({ QPointF(-26, -12), QPointF(34, 0), QPointF(-26, 12), QPointF(-14, 0) });
    QLinearGradient fill(QPointF(-26, 0), QPointF(34, 0));
    fill.setColorAt(0, palette::white);
    fill.setColorAt(1, rgb(0xFFE0E7FF));
    p.setBrush(fill);
    p.setPen(QPen(rgb(0xFF60A5FA), 1.5));
    p.drawPolygon(body);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(0xFFE0E7FF, 0.55));
    p.drawPolygon(QPolygonF({ QPointF(-26, -12), QPointF(34, 0), QPointF(-14, 0) }));
    p.setPen(QPen(rgb(0xFF93C5FD), 1.2));
    p.drawLine(QPointF(-14, 0), QPointF(34, 0));
    p.restore();
}

namespace {

void drawTrail(QPainter& p, double x, double yFrom, double yTo, double k)
{
    if (k <= 0)
        return;
    additive(p);
    for (int i = 0; i < 32; ++i) {
        const double e = i / 32.0;
        if (e > k)
            break;
        const QPointF c(x + 4 * std::sin(3 * kPi * e), yFrom + (yTo - yFrom) * e);
        const double r = 7 + 30 * e + 2 * std::sin(4 * kPi * e);
        const double fade = clamp(0.55 - 0.4 * e, 0, 0.55);
        disc(p, c, r, rgb(0xFFFFFFFF, k * fade));
        if (e > 0.1)
            disc(p, QPointF(x, c.y()), clamp(0.45 * r, 2, 16), rgb(0xFFFF8C42, 0.55 * k * fade));
    }
}

void drawFlame(QPainter& p, QPointF centre, double scale, double pr)
{
    static const quint32 colours[] = { 0xFFFFFFFF, 0xFFFFE08A, 0xFFFFB84D, 0xFFFF6B3D, 0xFFE63946 };
    p.save();
    p.translate(centre);
    p.scale(scale, scale);
    additive(p);
    for (int n = 4; n >= 0; --n) {
        const double w = 14 - 1.6 * n, h = 22 + 8 * n + 2 * std::sin(60 * pr + n);
        p.setPen(Qt::NoPen);
        p.setBrush(rgb(colours[n], n == 0 ? 0.95 : 0.85));
        p.drawEllipse(QRectF(-w / 2, -2, w, h));
    }
    p.restore();
}

void drawRocketBody(QPainter& p, QPointF centre)
{
    p.save();
    normal(p);
    p.translate(centre);
    p.scale(1.2, 1.2);
    QPainterPath hull(QPointF(0, -32));
    hull.quadTo(QPointF(16, -18), QPointF(16, 4));
    hull.lineTo(16, 20);
    hull.lineTo(-16, 20);
    hull.lineTo(-16, 4);
    hull.quadTo(QPointF(-16, -18), QPointF(0, -32));
    QLinearGradient hullFill(QPointF(0, -32), QPointF(0, 20));
    hullFill.setColorAt(0, palette::white);
    hullFill.setColorAt(1, rgb(0xFFE6E6F0));
    p.fillPath(hull, hullFill);
    QPainterPath shade(QPointF(-16, 4));
    shade.quadTo(QPointF(-16, -18), QPointF(0, -32));
    shade.quadTo(QPointF(-6, -18), QPointF(-6, 4));
    shade.closeSubpath();
    p.fillPath(shade, rgb(0xFFD0D0E0, 0.5));
    QPainterPath nose(QPointF(0, -32));
    nose.quadTo(QPointF(11, -20), QPointF(9, -8));
    nose.lineTo(-9, -8);
    nose.quadTo(QPointF(-11, -20), QPointF(0, -32));
    p.fillPath(nose, rgb(0xFFFF4D4D));
    p.strokePath(nose, QPen(rgb(0xFFFFD56B), 1));
    disc(p, QPointF(0, -2), 6, rgb(0xFFFFE08A));
    disc(p, QPointF(0, -2), 4, rgb(0xFF60A5FA));
    disc(p, QPointF(-1.5, -3.5), 1.5, palette::white);
    QLinearGradient finFill(QPointF(-24, 0), QPointF(24, 0));
    finFill.setColorAt(0, rgb(0xFFFFB84D));
    finFill.setColorAt(1, rgb(0xFFFF6B3D));
    for (double side : { -1.0, 1.0 }) {
        QPainterPath fin(QPointF(16 * side, 6));
        fin.lineTo(26 * side, 24);
        fin.lineTo(16 * side, 20);
        fin.closeSubpath();
        p.fillPath(fin, finFill);
        p.strokePath(fin, QPen(rgb(0xFFB23030), 1));
    }
    p.restore();
}

void drawExplosion(QPainter& p, QPointF c, qint64 seed, QSizeF size, double x)
{
    const double S = std::min(size.width(), size.height());
    additive(p);
    if (x < 0.3) {
        const double o = 1 - x / 0.3;
        radialDisc(p, c, 80 + 1200 * x,
            { { 0, rgb(0xFFFFFFFF, o) }, { 0.4, rgb(0xFFFFE08A, 0.7 * o) }, { 1, rgb(0xFFFF6B3D, 0) } });
    }
    if (x < 0.6)
        drawRadialRays(p, c, rgb(0xFFFFD700), 24, 0.5 * S, 0.6 * (1 - x / 0.6));
    additive(p);
    Rng g(seed ^ 0xCAFEBABE);
    const double xc = clamp(x, 0, 1), spread = 1 - (1 - xc) * (1 - xc);
    for (int i = 0; i < 140; ++i) {
        const double r1 = g.next(), r2 = g.next();
        const double a = 2 * kPi * i / 140 + 0.04 * r1, t = 280 * (0.5 + 0.65 * r2) * spread;
        QColor hue = QColor::fromHsvF(std::fmod(30 + 4.5 * i, 360.0) / 360.0, 0.85, 1.0);
        disc(p, QPointF(c.x() + t * std::cos(a), c.y() + t * std::sin(a) + 100 * x * x), 3 * (1 - 0.5 * x),
            at(hue, 0.95 * clamp(1 - x, 0, 1)));
    }
    if (x < 0.65) {
        const double v = x < 0.18 ? 1.18 * x / 0.18 : clamp(1.18 - 0.18 * (x - 0.18) / 0.47, 0.8, 1.18);
        const double a = clamp(1 - x / 0.65, 0, 1);
        normal(p);
        const QPointF centre(c.x(), c.y() - 6);
        glyph(p, QStringLiteral("BOOM"), centre + QPointF(0, 4), 64 * v, 900, rgb(0xFFFF3CAC, 0.8 * a), true);
        glyph(p, QStringLiteral("BOOM"), centre, 64 * v, 900, rgb(0xFFFFD700, a), true);
    }
}

void drawFallingCoins(QPainter& p, QSizeF size, qint64 seed, double d)
{
    const double W = size.width(), H = size.height();
    normal(p);
    Rng g(seed ^ 0xC0FFEE);
    for (int i = 0; i < 18; ++i) {
        const double r1 = g.next();
        const double f = clamp(d - 0.2 * r1, 0, 1);
        if (f <= 0)
            continue;
        const double r2 = g.next(), r3 = g.next();
        const double X = W * r2, Y = 0.32 * H + 0.6 * H * f, o = clamp(1 - f, 0, 1);
        const double hw = 7 * (0.4 + 0.6 * std::abs(std::sin(2 * kPi * f + kPi * r3)));
        QLinearGradient fill(QPointF(X - 7, 0), QPointF(X + 7, 0));
        fill.setColorAt(0, rgb(0xFFFFE08A, o));
        fill.setColorAt(1, rgb(0xFFFFB300, o));
        p.setBrush(fill);
        p.setPen(QPen(rgb(0xFFB57E00, o), 0.8));
        p.drawEllipse(QRectF(X - hw, Y - 7, 2 * hw, 14));
    }
}

} // namespace

void paintRocket(QPainter& p, QSizeF size, double pr, qint64 seed)
{
    const double W = size.width(), H = size.height();
    const double cx = W / 2, G0 = 1.02 * H, Y0 = G0 - 60, Ya = 0.24 * H;
    double d;
    if (pr < 0.12)
        d = 0.1 + 0.3 * (pr / 0.12);
    else if (pr < 0.62)
        d = 0.4;
    else if (pr < 0.85)
        d = 0.45 - 0.05 * ((pr - 0.62) / 0.23);
    else
        d = 0.4 * (1 - (pr - 0.85) / 0.15);
    dim(p, size, clamp(d, 0, 0.55));
    if (pr < 0.12) {
        const double b = kPi * pr / 0.12, s = 50 + 40 * std::sin(6 * b);
        drawGlow(p, QPointF(cx, G0 - 18), rgb(0xFFFFB84D), s, 0.85);
        drawGlow(p, QPointF(cx, G0 - 18), rgb(0xFFFF6B3D), 1.6 * s, 0.45);
        normal(p);
        p.setPen(QPen(rgb(0xFFFFFFFF, 0.55 + 0.3 * std::sin(8 * b)), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(cx, Y0), 38, 38);
        drawRocketBody(p, QPointF(cx, Y0));
    } else if (pr < 0.62) {
        const double l = (pr - 0.12) / 0.5, y = Y0 + (Ya - Y0) * l * l;
        drawTrail(p, cx, G0, y, l * l);
        if (l > 0.1)
            drawGlow(p, QPointF(cx, y), rgb(0xFFFFD700), 60 + 30 * l, 0.45);
        drawRocketBody(p, QPointF(cx, y));
        drawFlame(p, QPointF(cx, y + 28), 1.2 + 0.8 * l, pr);
    } else if (pr < 0.85) {
        drawTrail(p, cx, G0, Ya, 1);
        drawExplosion(p, QPointF(cx, Ya), seed, size, (pr - 0.62) / 0.23);
    } else {
        const double dd = (pr - 0.85) / 0.15;
        drawTrail(p, cx, G0, Ya, 1 - dd);
        drawFallingCoins(p, size, seed, dd);
    }
    normal(p);
}

void paintEmojiBurst(QPainter& p, QSizeF size, double pr, qint64 seed, const QString& emoji, QColor colour)
{
    const double W = size.width(), H = size.height();
    const QPointF c(W / 2, 0.45 * H);
    const double fade = clamp(pr < 0.8 ? 1 : 1 - (pr - 0.8) / 0.2, 0, 1);
    drawGlow(p, c, colour, 90 + 40 * pr, 0.5 * fade);
    normal(p);
    Rng g(seed);
    for (int i = 0; i < 14; ++i) {
        const double a = 2 * kPi * i / 14 + 0.3 * g.next();
        const double dist = (0.12 + 0.22 * g.next()) * std::min(W, H) * clamp(pr / 0.5, 0, 1);
        glyph(p, emoji, c + QPointF(dist * std::cos(a), dist * std::sin(a)), 22, 400, at(palette::white, fade));
    }
    const double pop = pr < 0.2 ? 1.3 * pr / 0.2 : 1.3 - 0.3 * clamp((pr - 0.2) / 0.2, 0, 1);
    glyph(p, emoji, c, 72 * pop, 400, at(palette::white, fade));
}

void paintTrophy(QPainter& p, QSizeF size, double pr, qint64 seed)
{
    Q_UNUSED(seed);
    const double W = size.width(), H = size.height();
    const QPointF c(W / 2, 0.42 * H);
    const double fade = clamp(pr < 0.85 ? 1 : 1 - (pr - 0.85) / 0.15, 0, 1);
    dim(p, size, 0.3 * fade);
    p.save();
    p.translate(c);
    p.rotate(pr * 40);
    drawRadialRays(p, QPointF(0, 0), rgb(0xFFFFD700), 24, 0.45 * std::min(W, H), 0.6 * fade);
    p.restore();
    normal(p);
    glyph(p, QStringLiteral("🏆"), c, 96 * clamp(pr / 0.2, 0.2, 1), 400, at(palette::white, fade));
}

void paintGiftEffect(QPainter& p, QSizeF size, const VoiceRoomGift& gift, double progress, qint64 seed)
{
    switch (gift.effect) {
    case GiftEffect::RedPacketRain:
        return paintRedPacketRain(p, size, progress, seed);
    case GiftEffect::Fireworks:
        return paintFireworks(p, size, progress, seed);
    case GiftEffect::PaperAirplane:
        return paintAirplane(p, size, progress, seed);
    case GiftEffect::Rocket:
        return paintRocket(p, size, progress, seed);
    case GiftEffect::Trophy:
        return paintTrophy(p, size, progress, seed);
    case GiftEffect::EmojiBurst:
        return paintEmojiBurst(p, size, progress, seed, gift.emoji, gift.color);
    }
}

} // namespace voiceroom::effects
