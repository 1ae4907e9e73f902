#pragma once
// The full-screen layer over the room that plays gift effects one at a time
// (VoiceRoomGiftQueue) and lets every touch through. It attaches to the
// room's controller while it exists; each effect runs for its gift's duration
// on the injectable clock and then asks the queue for the next one.
#include "ClockAnimation.h"
#include "VoiceRoomGiftQueue.h"

#include <QWidget>

namespace voiceroom {

class VoiceRoomGiftOverlay : public QWidget {
    Q_OBJECT
public:
    explicit VoiceRoomGiftOverlay(VoiceRoomGiftOverlayController* controller, QWidget* parent = nullptr);
    ~VoiceRoomGiftOverlay() override;

    const VoiceRoomGiftQueue& queue() const { return queue_; }
    double progress() const { return progress_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onQueueChanged();
    // Who gave what to whom, at the bottom left.
    void paintRibbon(QPainter& p, const VoiceRoomGiftEvent& event, const VoiceRoomGift& gift);

    VoiceRoomGiftOverlayController* controller_;
    VoiceRoomGiftQueue queue_;
    ClockAnimation effect_;
    int playingSerial_ = 0;
    double progress_ = 0.0;
};

} // namespace voiceroom
