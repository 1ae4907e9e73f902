#include "VoiceRoomBgEffect.h"

#include "GiftEffectPainters.h"
#include "kit/Palette.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace voiceroom {
namespace {

constexpr double kPi = 3.14159265358979323846;

QColor c(quint32 argb)
{
    return QColor::fromRgba(argb);
}

QColor at(QColor colour, double opacity)
{
    return effects::withOpacity(colour, opacity);
}

double frac(double v)
{
    return v - std::floor(v);
}

using Stepper = effects::Rng;
using effects::radialDisc;

BgOrb orb(double x, double y, double dx, double dy, double r, quint32 colour, double opacity)
{
    return { x, y, dx, dy, r, c(colour), opacity };
}

BgConfig linearBase(std::initializer_list<quint32> colours)
{
    BgConfig config;
    for (quint32 colour : colours)
        config.baseColors.append(c(colour));
    return config;
}

} // namespace

const QStringList& bgPresetNames()
{
    static const QStringList names { QStringLiteral("spotlight"), QStringLiteral("rays"), QStringLiteral("meteor"),
        QStringLiteral("particles"), QStringLiteral("waveform"), QStringLiteral("glow"), QStringLiteral("sweep"),
        QStringLiteral("nebula"), QStringLiteral("aurora"), QStringLiteral("sunset"), QStringLiteral("ocean"),
        QStringLiteral("cyber"), QStringLiteral("rose"), QStringLiteral("forest"), QStringLiteral("galaxy") };
    return names;
}

BgConfig bgConfigFor(const QString& preset)
{
    BgConfig k;
    if (preset == QLatin1String("spotlight")) {
        k = linearBase({ 0xFF1A1030, 0xFF07050F });
        k.radialBase = true;
        k.from = { 0, -0.6 };
        k.radius = 0.9;
        k.orbs = { orb(0.5, 0.2, 0.05, 0.02, 0.5, 0xFF7C3AED, 0.35) };
        k.spotlightColor = c(0xFFFFE3A3);
        k.starCount = 18;
    } else if (preset == QLatin1String("rays")) {
        k = linearBase({ 0xFF2A0F3D, 0xFF0B0618 });
        k.orbs = { orb(0.2, 0.15, 0.06, 0.03, 0.45, 0xFFFF6B9D, 0.3) };
        k.rayColors = { c(0xFFFFD56B), c(0xFFFF6B9D), c(0xFF60A5FA), c(0xFFC084FC) };
        k.rayCount = 14;
    } else if (preset == QLatin1String("meteor")) {
        k = linearBase({ 0xFF0B1030, 0xFF02030A });
        k.starCount = 36;
        k.meteorColors = { c(0xFFFFFFFF), c(0xFF93C5FD), c(0xFFFFD56B), c(0xFFC084FC), c(0xFFFF9DBA) };
    } else if (preset == QLatin1String("particles")) {
        k = linearBase({ 0xFF15203F, 0xFF050812 });
        k.radialBase = true;
        k.from = { 0, 0.4 };
        k.radius = 0.9;
        k.orbs = { orb(0.25, 0.3, 0.05, 0.04, 0.4, 0xFF60A5FA, 0.3),
            orb(0.75, 0.65, -0.05, 0.03, 0.45, 0xFFC084FC, 0.28) };
        k.particleColors = { c(0xFFFFD56B), c(0xFF60A5FA), c(0xFFFF6B9D), c(0xFFA7F3D0) };
        k.particleCount = 60;
    } else if (preset == QLatin1String("waveform")) {
        k = linearBase({ 0xFF0F172A, 0xFF050A18 });
        k.orbs
            = { orb(0.3, 0.25, 0.05, 0.02, 0.42, 0xFF22D3EE, 0.28), orb(0.7, 0.4, -0.04, 0.03, 0.4, 0xFF7C3AED, 0.28) };
        k.waveColors = { c(0xFF22D3EE), c(0xFF7C3AED), c(0xFFFF6B9D) };
    } else if (preset == QLatin1String("glow")) {
        k = linearBase({ 0xFF1E1033, 0xFF080412 });
        k.glowColors = { c(0xFFFF6B9D), c(0xFF7C3AED), c(0xFF22D3EE) };
    } else if (preset == QLatin1String("sweep")) {
        k = linearBase({ 0xFF120A24, 0xFF05030C });
        k.sweepColors = { c(0xFFFF6B9D), c(0xFFFFB84D), c(0xFF22D3EE), c(0xFF7C3AED), c(0xFFA7F3D0) };
    } else {
        struct Trio {
            const char* name;
            quint32 top, bottom, a, b, orb3;
        } static const trios[] = {
            { "nebula", 0xFF1B0B33, 0xFF070313, 0xFF7C3AED, 0xFFFF6B9D, 0xFF22D3EE },
            { "aurora", 0xFF04202A, 0xFF02090F, 0xFF34D399, 0xFF22D3EE, 0xFF7C3AED },
            { "sunset", 0xFF3B1026, 0xFF120510, 0xFFFFB84D, 0xFFFF6B3D, 0xFFFF6B9D },
            { "ocean", 0xFF062446, 0xFF020B18, 0xFF38BDF8, 0xFF1D4ED8, 0xFF22D3EE },
            { "cyber", 0xFF0A0F24, 0xFF03050D, 0xFFFF3CAC, 0xFF22D3EE, 0xFF7C3AED },
            { "rose", 0xFF3A0D1F, 0xFF12040A, 0xFFFF6B9D, 0xFFFF9DBA, 0xFFC084FC },
            { "forest", 0xFF0C2A1A, 0xFF030C07, 0xFF34D399, 0xFFA3E635, 0xFF065F46 },
            { "galaxy", 0xFF120A2E, 0xFF03020B, 0xFF7C3AED, 0xFF60A5FA, 0xFFFF6B9D },
        };
        for (const Trio& t : trios) {
            if (preset != QLatin1String(t.name))
                continue;
            k = linearBase({ t.top, t.bottom });
            k.orbs = { orb(0.22, 0.22, 0.06, 0.04, 0.5, t.a, 0.38), orb(0.78, 0.42, -0.05, 0.05, 0.46, t.b, 0.32),
                orb(0.45, 0.78, 0.04, -0.04, 0.55, t.orb3, 0.26) };
            if (preset == QLatin1String("ocean"))
                k.starCount = 24;
            if (preset == QLatin1String("cyber"))
                k.scanlines = true;
            if (preset == QLatin1String("galaxy"))
                k.starCount = 38;
            return k;
        }
        k = linearBase({ 0xFF111111 });
    }
    return k;
}

qint64 bgPresetHash(const QString& preset)
{
    // FNV-1a over the UTF-8 bytes, kept to 31 bits.
    quint32 h = 2166136261u;
    for (const char byte : preset.toUtf8()) {
        h ^= quint8(byte);
        h *= 16777619u;
    }
    return qint64(h & 0x7FFFFFFF);
}

void paintVoiceRoomBg(QPainter& p, QSizeF size, const QString& preset, double drift, double loop, const BgConfig& k)
{
    const double W = size.width(), H = size.height(), S = std::min(W, H), L = std::max(W, H);
    const QRectF box(QPointF(0, 0), size);
    const qint64 h = bgPresetHash(preset);
    auto point = [&](QPointF alignment) { return QPointF(W / 2 * (1 + alignment.x()), H / 2 * (1 + alignment.y())); };

    // 1. Base.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (k.baseColors.size() == 1) {
        p.fillRect(box, k.baseColors.first());
    } else {
        QGradient* gradient;
        QLinearGradient linear(point(k.from), point(k.to));
        QRadialGradient radial(point(k.from), k.radius * S);
        gradient = k.radialBase ? static_cast<QGradient*>(&radial) : &linear;
        for (int i = 0; i < k.baseColors.size(); ++i)
            gradient->setColorAt(double(i) / (k.baseColors.size() - 1), k.baseColors[i]);
        p.fillRect(box, *gradient);
    }
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    // 2. Sweep ring.
    if (!k.sweepColors.isEmpty()) {
        QConicalGradient sweep(box.center(), -360.0 * loop);
        const int n = k.sweepColors.size();
        for (int i = 0; i <= n; ++i)
            sweep.setColorAt(double(i) / n, at(k.sweepColors[i % n], 0.55));
        p.setPen(Qt::NoPen);
        p.setBrush(sweep);
        p.drawEllipse(box.center(), 1.4 * S, 1.4 * S);
    }
    // 3. Orbs.
    for (const BgOrb& o : k.orbs) {
        const double d = drift - 0.5;
        const QPointF centre(W * o.x + 2 * d * W * o.driftX, H * o.y + 2 * d * H * o.driftY);
        const double pulse = 0.88 + 0.12 * (1 - 2 * std::abs(d));
        radialDisc(p, centre, S * o.radius,
            { { 0, at(o.color, o.opacity * pulse) }, { 0.45, at(o.color, 0.25 * o.opacity * pulse) },
                { 1, at(o.color, 0) } });
    }
    // 4. Glow bands.
    for (int i = 0; i < k.glowColors.size(); ++i) {
        const QPointF centre(W / 2 + 0.15 * W * std::sin(2 * kPi * loop * (0.5 + 0.2 * i)), H * (0.3 + 0.18 * i));
        p.save();
        p.translate(centre);
        p.scale(1, 0.35);
        const QRectF oval(-0.8 * W, -0.16 * H, 1.6 * W, 0.32 * H);
        QRadialGradient g(QPointF(0, 0), 0.6 * std::min(oval.width(), oval.height()));
        g.setColorAt(0, at(k.glowColors[i], 0.48));
        g.setColorAt(0.55, at(k.glowColors[i], 0.2));
        g.setColorAt(1, at(k.glowColors[i], 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(oval);
        p.restore();
    }
    // 5. Ray fan.
    if (!k.rayColors.isEmpty() && k.rayCount > 0) {
        const QPointF O(0.15 * W, -0.05 * H);
        for (int i = 0; i < k.rayCount; ++i) {
            const double theta = 2 * kPi * loop / 4 + 2 * kPi * i / k.rayCount;
            QPainterPath wedge(O);
            wedge.lineTo(O + 1.6 * L * QPointF(std::cos(theta - 0.045), std::sin(theta - 0.045)));
            wedge.lineTo(O + 1.6 * L * QPointF(std::cos(theta + 0.045), std::sin(theta + 0.045)));
            wedge.closeSubpath();
            const QColor colour = k.rayColors[i % k.rayColors.size()];
            QRadialGradient g(O, 1.2 * S);
            g.setColorAt(0, at(colour, 0.45));
            g.setColorAt(0.5, at(colour, 0.12));
            g.setColorAt(1, at(colour, 0));
            p.fillPath(wedge, g);
        }
    }
    // 6. Spotlight.
    if (k.spotlightColor) {
        const QColor colour = *k.spotlightColor;
        const double s = std::sin(2 * kPi * loop);
        const QPointF A(W / 2, -0.04 * H);
        const double fx = W / 2 + 0.32 * W * s;
        QPainterPath cone(A);
        cone.lineTo(fx - 0.32 * W, 1.05 * H);
        cone.lineTo(fx + 0.32 * W, 1.05 * H);
        cone.closeSubpath();
        QLinearGradient g(QPointF(0, -0.04 * H), QPointF(0, 1.05 * H));
        g.setColorAt(0, at(colour, 0.55));
        g.setColorAt(0.55, at(colour, 0.18));
        g.setColorAt(1, at(colour, 0));
        p.fillPath(cone, g);
        radialDisc(
            p, QPointF(W / 2, 0), 48, { { 0, at(colour, 0.95) }, { 0.4, at(colour, 0.45) }, { 1, at(colour, 0) } });
        p.save();
        p.translate(fx, 0.92 * H);
        p.scale(1, 0.35);
        radialDisc(
            p, QPointF(0, 0), 0.18 * W, { { 0, at(colour, 0.55) }, { 0.5, at(colour, 0.18) }, { 1, at(colour, 0) } });
        p.restore();
    }
    // 7. Stars.
    if (k.starCount > 0) {
        Stepper g(h);
        for (int i = 0; i < k.starCount; ++i) {
            const double d1 = g.next(), d2 = g.next(), d3 = g.next(), d4 = g.next();
            const double b = std::clamp(0.35 + 0.55 * std::fmod(drift + d4, 1.0), 0.0, 1.0);
            p.setPen(Qt::NoPen);
            p.setBrush(at(palette::white, 0.9 * b));
            const double r = 0.5 + 1.3 * d3;
            p.drawEllipse(QPointF(W * d1, H * d2), r, r);
        }
    }
    // 8. Meteors.
    if (!k.meteorColors.isEmpty()) {
        Stepper g(h ^ 0x9E3779B1);
        for (const QColor& colour : k.meteorColors) {
            const double d1 = g.next(), d2 = g.next(), d3 = g.next(), d4 = g.next();
            const double q = frac(loop * (0.8 + 0.6 * d3) + d2);
            const QPointF head(W * (0.35 + 0.75 * d1) - 1.35 * W * q, -0.15 * H + 1.4 * H * q);
            const double lambda = 0.14 + 0.08 * d4;
            for (int j = 0; j < 18; ++j) {
                const double u = j / 18.0;
                p.setPen(Qt::NoPen);
                p.setBrush(at(colour, std::clamp(0.85 * (1 - u) * (1 - u), 0.0, 1.0)));
                const double r = std::clamp(2.4 * (1 - 0.8 * u), 0.4, 2.4);
                p.drawEllipse(QPointF(head.x() + 1.35 * W * lambda * u, head.y() - 1.4 * H * lambda * u), r, r);
            }
            radialDisc(p, head, 12, { { 0, at(colour, 0.95) }, { 0.4, at(colour, 0.4) }, { 1, at(colour, 0) } });
        }
    }
    // 9. Particles.
    if (!k.particleColors.isEmpty() && k.particleCount > 0) {
        Stepper g(h ^ 0x5851F42D);
        const int n = k.particleColors.size();
        for (int i = 0; i < k.particleCount; ++i) {
            const double d1 = g.next(), d2 = g.next(), d3 = g.next(), d4 = g.next(), d5 = g.next(), d6 = g.next(),
                         d7 = g.next();
            const QColor colour = k.particleColors[int(std::floor(d6 * n)) % n];
            const double y = frac(d2 + d4 - loop * (0.25 + 0.55 * d3));
            const double x = frac(d1 + 0.018 * std::sin((2 * kPi * loop + 6 * d4) * (0.6 + d7)));
            const double e = y < 0.08 ? y / 0.08 : y > 0.92 ? (1 - y) / 0.08 : 1.0;
            const double a = std::clamp(0.35 + 0.55 * e, 0.0, 1.0);
            const double B = 1.6 * (0.5 + 1.5 * d5);
            const QPointF centre(W * x, H * y);
            radialDisc(
                p, centre, 3 * B, { { 0, at(colour, 0.9 * a) }, { 0.45, at(colour, 0.3 * a) }, { 1, at(colour, 0) } });
            p.setBrush(at(palette::white, a));
            p.drawEllipse(centre, B, B);
        }
    }
    // 10. Waves.
    for (int i = 0; i < k.waveColors.size(); ++i) {
        const int n = k.waveColors.size();
        const double amp = 0.09 * H * (0.45 + 0.55 * (i + 1) / n);
        const double phi = 2 * kPi * loop + kPi * i / 3;
        const double freq = 1.2 + 0.55 * i;
        QPolygonF samples;
        for (double x = 0; x <= W; x += 6) {
            const double v = 2 * kPi * freq * x / W;
            samples.append(QPointF(x, 0.75 * H + amp * std::sin(v + phi) + 0.25 * amp * std::sin(2.3 * v + 1.4 * phi)));
        }
        QPolygonF fill = samples;
        fill.prepend(QPointF(0, H));
        fill.append(QPointF(W, H));
        QLinearGradient g(QPointF(0, 0.75 * H - amp), QPointF(0, H));
        g.setColorAt(0, at(k.waveColors[i], 0.3));
        g.setColorAt(1, at(k.waveColors[i], 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPolygon(fill);
        QPen line(at(k.waveColors[i], 0.75), 1.6);
        line.setCapStyle(Qt::RoundCap);
        line.setJoinStyle(Qt::RoundJoin);
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(samples);
    }
    // 11. Scan lines.
    if (k.scanlines) {
        p.setPen(QPen(at(palette::white, 0.025), 1));
        for (double y = 0; y < H; y += 4)
            p.drawLine(QPointF(0, y), QPointF(W, y));
    }
    // 12. Vignette.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QRadialGradient vignette(box.center(), S);
    vignette.setColorAt(0.6, palette::transparent);
    vignette.setColorAt(1.0, at(palette::black, 0.22));
    p.fillRect(box, vignette);
}

VoiceRoomBgEffect::VoiceRoomBgEffect(QString preset, QWidget* parent)
    : QWidget(parent)
    , preset_(std::move(preset))
    , config_(bgConfigFor(preset_))
{
    setObjectName(QStringLiteral("voiceRoom.background"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&drift_, &ClockAnimation::ticked, this, qOverload<>(&QWidget::update));
    connect(&loop_, &ClockAnimation::ticked, this, qOverload<>(&QWidget::update));
    drift_.start(14000, ClockAnimation::Mode::PingPong);
    loop_.start(6000, ClockAnimation::Mode::Loop);
}

void VoiceRoomBgEffect::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintVoiceRoomBg(painter, size(), preset_, drift_.value(), loop_.value(), config_);
}

} // namespace voiceroom
