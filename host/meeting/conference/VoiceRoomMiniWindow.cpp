#include "meeting/conference/VoiceRoomMiniWindow.h"

#include "os/Log.h"
#include "os/Network.h"
#include "ui/HostPalette.h"

#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <cmath>

namespace {

const QColor kAccent(hostpalette::pink52);

net::AccessManager& avatarSession()
{
    static net::AccessManager* manager = new net::AccessManager;
    return *manager;
}

// The level meter's keyframes: heights h, 24, 4, 14.4, h at 0, .25, .5, .75, 1.
double waveHeight(double h, double t)
{
    const double keys[5] = { h, 24, 4, 14.4, h };
    t = std::fmod(std::max(t, 0.0), 1.0);
    const int k = std::min(3, int(t / 0.25));
    const double local = (t - k * 0.25) / 0.25;
    const double eased = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(local);
    return keys[k] + (keys[k + 1] - keys[k]) * eased;
}

} // namespace

VoiceRoomMiniWindow::VoiceRoomMiniWindow(const VoiceRoomMiniCard& card, int cardWidth, QWidget* parent)
    : TapOrDragCard(parent)
    , card_(card)
{
    setObjectName(QStringLiteral("voiceRoomMini"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(cardWidth, VoiceRoomMiniCard::kHeight);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(hostpalette::blackAlpha35B);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    setGraphicsEffect(shadow);

    const int titleWidth = card_.titleWidth(cardWidth);
    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(QStringLiteral("voiceRoomMini.title"));
    titleLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setGeometry(62, 12, titleWidth, 18);
    QFont titleFont = titleLabel_->font();
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    titleLabel_->setFont(titleFont);
    titleLabel_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @white;")));
    titleLabel_->setText(titleLabel_->fontMetrics().elidedText(card_.title, Qt::ElideRight, titleWidth));
    statusLabel_ = new QLabel(card_.statusText(), this);
    statusLabel_->setObjectName(QStringLiteral("voiceRoomMini.status"));
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setGeometry(62, 32, titleWidth, 16);
    QFont statusFont = statusLabel_->font();
    statusFont.setPixelSize(11);
    statusLabel_->setFont(statusFont);
    statusLabel_->setStyleSheet(hostpalette::sheet(QStringLiteral("color: @blue69B;")));

    if (card_.audioActive()) {
        // One endless clock drives the ring's pulse (0.8 s each way) and the
        // meter's bars (1 + 0.1 i s a cycle, started 0.15 i s apart).
        pulse_ = new QVariantAnimation(this);
        pulse_->setStartValue(0.0);
        pulse_->setEndValue(1.0);
        pulse_->setDuration(1600);
        pulse_->setLoopCount(-1);
        connect(pulse_, &QVariantAnimation::valueChanged, this, [this] { update(); });
        pulse_->start();
        wave_ = new QVariantAnimation(this);
        wave_->setStartValue(0.0);
        wave_->setEndValue(1000.0);
        wave_->setDuration(1000 * 1000);
        wave_->setLoopCount(-1);
        connect(wave_, &QVariantAnimation::valueChanged, this, [this] { update(QRect(width() - 40, 20, 24, 24)); });
        wave_->start();
    }
    if (!card_.hostAvatar.isEmpty())
        fetchAvatar();
}

double VoiceRoomMiniWindow::ringOpacity() const
{
    if (!pulse_)
        return 0;
    const double t = pulse_->currentValue().toDouble();
    const double p = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(t < 0.5 ? t * 2 : 2 - t * 2);
    return 1.0 - 0.7 * p;
}

double VoiceRoomMiniWindow::ringScale() const
{
    if (!pulse_)
        return 1;
    const double t = pulse_->currentValue().toDouble();
    const double p = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(t < 0.5 ? t * 2 : 2 - t * 2);
    return 0.85 + 0.3 * p;
}

double VoiceRoomMiniWindow::barPhase(int i) const
{
    if (!wave_)
        return 0;
    const double seconds = wave_->currentValue().toDouble() - 0.15 * i;
    if (seconds < 0)
        return 0;
    return seconds / (1 + 0.1 * i);
}

void VoiceRoomMiniWindow::fetchAvatar()
{
    if (!VoiceRoomMiniCard::isFetchableAvatar(card_.hostAvatar)) {
        Log::info(QStringLiteral("【VoiceRoom-iOS】mini window avatar skipped: not an http address"));
        return;
    }
    net::Request request { QUrl(card_.hostAvatar) };
    request.setTransferTimeout(kAvatarTimeoutMs);
    net::Reply* reply = avatarSession().get(request);
    QPointer<VoiceRoomMiniWindow> self(this);
    connect(reply, &net::Reply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kAvatarMaxBytes)
            reply->abort();
    });
    connect(reply, &net::Reply::finished, reply, [self, reply] {
        reply->deleteLater();
        if (!self || reply->error() != net::Reply::NoError)
            return;
        QPixmap image;
        if (image.loadFromData(reply->readAll())) {
            self->avatar_ = image;
            self->update();
        }
    });
}

void VoiceRoomMiniWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hostpalette::whiteAlpha12, 1));
    p.setBrush(hostpalette::slate11Alpha92);
    p.drawRoundedRect(box, 16, 16);

    // Ring.
    if (card_.audioActive()) {
        p.save();
        p.translate(32, 32);
        p.scale(ringScale(), ringScale());
        QColor ring = kAccent;
        ring.setAlphaF(ringOpacity());
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 0), 23, 23);
        p.restore();
    }
    // Avatar.
    QPainterPath circle;
    circle.addEllipse(QRectF(12, 12, 40, 40));
    p.save();
    p.setClipPath(circle);
    p.fillRect(QRectF(12, 12, 40, 40), hostpalette::violet29);
    if (!avatar_.isNull()) {
        const QPixmap filled = avatar_.scaled(40, 40, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawPixmap(QPointF(12 - (filled.width() - 40) / 2.0, 12 - (filled.height() - 40) / 2.0), filled);
    }
    p.restore();
    // Level meter.
    if (card_.audioActive()) {
        p.save();
        p.translate(width() - 40, 20);
        p.setClipRect(QRectF(0, 0, 24, 24));
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        for (int i = 0; i < 4; ++i) {
            const double h
                = wave_ ? waveHeight(VoiceRoomMiniCard::barHeight(i), barPhase(i)) : VoiceRoomMiniCard::barHeight(i);
            const QRectF base = VoiceRoomMiniCard::barFrame(i);
            p.drawRoundedRect(QRectF(base.x(), 24 - h, base.width(), h), 1.5, 1.5);
        }
        p.restore();
    }
}
