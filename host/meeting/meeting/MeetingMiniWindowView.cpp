#include "meeting/meeting/MeetingMiniWindowView.h"

#include "meeting/meeting/MeetingLabels.h"
#include "ui/HostPalette.h"

#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>

namespace {
const QColor kCardColor(hostpalette::meeting::miniCard);
const QColor kIconColor(hostpalette::violet20);
const QColor kWaveColor(hostpalette::pink52);
const QColor kSubtitleColor(hostpalette::slate65B);
constexpr int kWaveBox = 24;
constexpr qint64 kWaveOffsetsMs[4] = { 0, 150, 300, 450 };

QLabel* label(QWidget* parent, const QString& text, int pixels, bool bold, const QColor& colour)
{
    QLabel* l = MeetingLabels::plainLabel(text, pixels, colour, bold, parent);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace

int MeetingMiniWindowView::cardWidth(int windowWidth)
{
    return std::min(windowWidth - 32, kMaxWidth);
}

double MeetingMiniWindowView::waveHeight(int i, qint64 elapsedMs)
{
    i = std::clamp(i, 0, 3);
    const double h = VoiceRoomMiniCard::barHeight(i);
    const double frames[5] = { h, 24, 4, 14.4, h };
    const qint64 duration = 1000 + 100 * i;
    const qint64 t = elapsedMs - kWaveOffsetsMs[i];
    if (t <= 0)
        return h; // forward fill until the bar starts
    const double progress = double(t % duration) / double(duration);
    const int segment = std::min(3, int(progress * 4));
    const double local = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(progress * 4 - segment);
    return frames[segment] + (frames[segment + 1] - frames[segment]) * local;
}

MeetingMiniWindowView::MeetingMiniWindowView(const VoiceRoomMiniCard& card, int cardWidth, QWidget* parent)
    : TapOrDragCard(parent)
    , card_(card)
{
    setObjectName(QStringLiteral("meetingHost.miniWindow"));
    setFixedSize(cardWidth, kHeight);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(hostpalette::meeting::miniShadow);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 6);
    setGraphicsEffect(shadow);

    auto* icon
        = label(this, card.isListener ? QStringLiteral("🎧") : QStringLiteral("🎤"), 18, false, hostpalette::white);
    icon->setObjectName(QStringLiteral("meetingHost.miniWindow.icon"));
    icon->setGeometry(12, 12, 36, 36);
    icon->setAlignment(Qt::AlignCenter);
    icon->setAttribute(Qt::WA_StyledBackground);
    icon->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 10px;").arg(kIconColor.name()));

    const int textWidth = cardWidth - (showsWaves() ? 104 : 70);
    auto* title = label(this, card.title, 13, true, hostpalette::white);
    title->setObjectName(QStringLiteral("meetingHost.miniWindow.title"));
    title->setGeometry(58, 10, textWidth, 18);
    title->setText(title->fontMetrics().elidedText(card.title, Qt::ElideRight, textWidth));
    auto* subtitle = label(this, card.statusText(), 11, false, kSubtitleColor);
    subtitle->setObjectName(QStringLiteral("meetingHost.miniWindow.subtitle"));
    subtitle->setGeometry(58, 30, textWidth, 16);

    if (showsWaves()) {
        wave_ = new QVariantAnimation(this);
        wave_->setStartValue(0);
        wave_->setEndValue(60000);
        wave_->setDuration(60000);
        wave_->setLoopCount(-1);
        connect(wave_, &QVariantAnimation::valueChanged, this, [this] { update(); });
        wave_->start();
    }
}

void MeetingMiniWindowView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(card, kCardColor);
    p.setPen(QPen(hostpalette::meeting::miniBorder, 1));
    p.drawPath(card);
    if (!showsWaves())
        return;
    const qint64 elapsed = wave_ ? wave_->currentValue().toLongLong() : 0;
    const QPointF origin(width() - 40, 18);
    p.setClipRect(QRectF(origin, QSizeF(kWaveBox, kWaveBox)));
    for (int i = 0; i < 4; ++i) {
        const double h = waveHeight(i, elapsed);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(origin.x() + 6 * i + 1.5, origin.y() + kWaveBox - h, 3, h), 1.5, 1.5);
        p.fillPath(bar, kWaveColor);
    }
}
