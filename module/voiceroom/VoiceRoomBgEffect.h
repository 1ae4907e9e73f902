#pragma once
// The animated room background: a named preset drawn as a stack of layers
// (base gradient, sweep ring, orbs, glow bands, ray fan, spotlight, stars,
// meteors, particles, waves, scan lines, vignette) from two slow values, a
// 14 s back-and-forth drift and a 6 s loop, both on the injectable clock.
// Random layers are seeded from the preset name, so a preset looks the same
// on every frame and every visit.
#include "ClockAnimation.h"

#include <QColor>
#include <QGradient>
#include <QList>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <memory>

namespace voiceroom {

struct BgOrb {
    double x, y, driftX, driftY, radius;
    QColor color;
    double opacity;
};

struct BgConfig {
    // A linear base runs from `from` to `to` (alignments, -1..1); a radial one
    // is centred on `from` and reaches `radius` of the shorter side.
    bool radialBase = false;
    QPointF from { 0, -1 };
    QPointF to { 0, 1 };
    double radius = 0.5;
    QList<QColor> baseColors;
    QList<BgOrb> orbs;
    bool scanlines = false;
    int starCount = 0;
    QList<QColor> sweepColors;
    std::optional<QColor> spotlightColor;
    QList<QColor> rayColors;
    int rayCount = 0;
    QList<QColor> meteorColors;
    QList<QColor> particleColors;
    int particleCount = 0;
    QList<QColor> waveColors;
    QList<QColor> glowColors;
};

const QStringList& bgPresetNames();
// The preset's record; any other name gives a flat dark base and no layers.
BgConfig bgConfigFor(const QString& preset);
// The 31-bit hash of a preset name that seeds its random layers.
qint64 bgPresetHash(const QString& preset);
void paintVoiceRoomBg(
    QPainter& p, QSizeF size, const QString& preset, double drift, double loop, const BgConfig& config);

class VoiceRoomBgEffect : public QWidget {
    Q_OBJECT
public:
    explicit VoiceRoomBgEffect(QString preset, QWidget* parent = nullptr);
    QString preset() const { return preset_; }
    double drift() const { return drift_.value(); }
    double loop() const { return loop_.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString preset_;
    BgConfig config_;
    ClockAnimation drift_;
    ClockAnimation loop_;
};

} // namespace voiceroom
