#include "VoiceRoomGiftOverlay.h"

#include "GiftEffectPainters.h"

#include <QPainter>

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
    if (current->count > 1) {
        // The combo count grows in place while the effect runs.
        QFont font = painter.font();
        font.setPixelSize(34);
        font.setWeight(QFont::Black);
        font.setItalic(true);
        painter.setFont(font);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(gift->color);
        painter.drawText(QRectF(0, height() * 0.62, width() - 24, 48), Qt::AlignRight | Qt::AlignVCenter,
            QStringLiteral("x%1").arg(current->count));
    }
}

} // namespace voiceroom
