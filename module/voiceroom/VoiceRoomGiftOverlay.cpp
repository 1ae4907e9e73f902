#include "VoiceRoomGiftOverlay.h"

#include "GiftEffectPainters.h"
#include "VoiceRoomPageWidgets.h"
#include "kit/Palette.h"
#include "shell/AppStrings.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace voiceroom {

VoiceRoomGiftOverlay::VoiceRoomGiftOverlay(VoiceRoomGiftOverlayController* controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
{
    setObjectName(QStringLiteral("voiceRoom.giftOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    queue_.setOnChanged([this] { onQueueChanged(); });
    connect(&effect_, &ClockAnimation::ticked, this, [this](double value) {
        progress_ = value;
        update();
    });
    // Each effect asks for the next exactly once, when its run is complete.
    connect(&effect_, &ClockAnimation::finished, this, [this] { queue_.playNext(); });
    if (controller_)
        controller_->attach(this, [this](const VoiceRoomGiftEvent& event) { queue_.enqueue(event); });
}

VoiceRoomGiftOverlay::~VoiceRoomGiftOverlay()
{
    if (controller_)
        controller_->detach(this);
}

void VoiceRoomGiftOverlay::onQueueChanged()
{
    if (!queue_.current()) {
        effect_.stop();
        playingSerial_ = queue_.playSerial();
        progress_ = 0.0;
        update();
        return;
    }
    if (queue_.playSerial() != playingSerial_) {
        playingSerial_ = queue_.playSerial();
        effect_.start(queue_.current()->gift()->durationMs, ClockAnimation::Mode::Once);
    }
    update();
}

void VoiceRoomGiftOverlay::paintEvent(QPaintEvent*)
{
    const std::optional<VoiceRoomGiftEvent>& current = queue_.current();
    if (!current)
        return;
    const std::optional<VoiceRoomGift> gift = current->gift();
    if (!gift)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    effects::paintGiftEffect(painter, size(), *gift, progress_, current->seed());
    paintRibbon(painter, *current, *gift);
    if (current->count > 1) {
        // The combo count grows in place while the effect runs: centred, its
        // bottom at 34% of the height above the bottom edge.
        QFont font = painter.font();
        font.setPixelSize(64);
        font.setWeight(QFont::Black);
        font.setItalic(true);
        font.setLetterSpacing(QFont::AbsoluteSpacing, -2);
        painter.setFont(font);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QString text = QStringLiteral("x%1").arg(current->count);
        const QRectF box(0, height() * 0.66 - 80, width(), 80);
        painter.setPen(QColor(palette::black));
        painter.setOpacity(0.45);
        painter.drawText(box.translated(0, 3), Qt::AlignHCenter | Qt::AlignBottom, text);
        painter.setOpacity(1.0);
        QLinearGradient fill(0, box.top(), 0, box.bottom());
        fill.setColorAt(0, palette::white);
        fill.setColorAt(1, gift->color);
        painter.setPen(QPen(QBrush(fill), 1));
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, text);
    }
}

void VoiceRoomGiftOverlay::paintRibbon(QPainter& p, const VoiceRoomGiftEvent& event, const VoiceRoomGift& gift)
{
    // Slides in from the left over its first 460 ms, then stays for the play.
    const double elapsed = progress_ * gift.durationMs;
    const double t = std::clamp(elapsed / 460.0, 0.0, 1.0);
    const double s = 1.70158;
    const double eased = 1 + (s + 1) * std::pow(t - 1, 3) + s * std::pow(t - 1, 2);
    QFont nameFont = p.font();
    nameFont.setPixelSize(13);
    nameFont.setBold(true);
    QFont lineFont = p.font();
    lineFont.setPixelSize(11);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics lineMetrics(lineFont);
    const QString giver = nameMetrics.elidedText(
        event.nickname.isEmpty() ? shell::S().text(QStringLiteral("voiceroom.b.someone")) : event.nickname,
        Qt::ElideRight, 150);
    const QString giftName = shell::S().text(gift.name);
    QString lead;
    QString receiver;
    if (!event.receiverNickname.isEmpty()) {
        lead = shell::S().text(QStringLiteral("voiceroom.b.gaveTo")) + QLatin1Char(' ');
        receiver = lineMetrics.elidedText(event.receiverNickname, Qt::ElideRight,
                       180 - lineMetrics.horizontalAdvance(lead + QStringLiteral(" · ") + giftName))
            + QStringLiteral(" · ");
    } else {
        lead = shell::S().text(QStringLiteral("voiceroom.b.sent")) + QLatin1Char(' ');
    }
    const int textWidth
        = std::max(nameMetrics.horizontalAdvance(giver), lineMetrics.horizontalAdvance(lead + receiver + giftName));
    const double w = 6 + 32 + 8 + textWidth + 8 + 40;
    const double h = 44;
    const double x = 12 - (1 - eased) * 1.4 * w;
    const QRectF pill(x, height() - 96 - h, w, h);
    p.save();
    p.setOpacity(1 - std::pow(1 - t, 3));
    QLinearGradient back(pill.topLeft(), pill.topRight());
    QColor start = gift.color;
    start.setAlphaF(0.8f);
    QColor end = palette::black;
    end.setAlphaF(0.55f);
    back.setColorAt(0, start);
    back.setColorAt(0.6, end);
    p.setPen(QPen(gift.color, 1));
    p.setBrush(back);
    p.drawRoundedRect(pill, h / 2, h / 2);
    const QRectF avatar(pill.left() + 6, pill.top() + 6, 32, 32);
    paintSafeAvatar(p, avatar, this, event.avatar, giver, event.userId);
    p.setPen(QPen(palette::whiteAlpha75, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(avatar);
    p.setPen(palette::white);
    p.setFont(nameFont);
    const double left = avatar.right() + 8;
    p.drawText(QRectF(left, pill.top() + 4, textWidth + 2, 18), Qt::AlignLeft | Qt::AlignVCenter, giver);
    p.setFont(lineFont);
    double cx = left;
    const QRectF line(left, pill.top() + 22, textWidth + 2, 16);
    p.setPen(palette::whiteAlpha86);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, lead);
    cx += lineMetrics.horizontalAdvance(lead);
    if (!receiver.isEmpty()) {
        p.setPen(palette::voiceRoomB::balanceGold);
        p.drawText(
            QRectF(cx, line.top(), line.right() - cx, line.height()), Qt::AlignLeft | Qt::AlignVCenter, receiver);
        cx += lineMetrics.horizontalAdvance(receiver);
    }
    p.setPen(gift.secondaryColor);
    p.drawText(
        QRectF(cx, line.top(), line.right() - cx + 2, line.height()), Qt::AlignLeft | Qt::AlignVCenter, giftName);
    QFont emojiFont = p.font();
    emojiFont.setPixelSize(26);
    p.setFont(emojiFont);
    p.drawText(QRectF(pill.right() - 44, pill.top(), 40, h), Qt::AlignCenter, gift.emoji);
    p.restore();
}

} // namespace voiceroom
