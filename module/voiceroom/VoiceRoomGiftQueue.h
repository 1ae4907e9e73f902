#pragma once
// What the gift overlay plays: one effect at a time in arrival order, with
// rapid repeats (same sender, gift and receiver within 2.5 s of the newest)
// merged into one effect with a growing count. Plain logic; the overlay view
// draws current() and calls playNext() when an effect has run to its end.
//
// The waiting queue is capped, so a flood of server events cannot grow memory
// without bound: past the cap the oldest waiting event is dropped.
#include "VoiceRoomGift.h"

#include <QList>
#include <functional>
#include <optional>

namespace voiceroom {

class VoiceRoomGiftQueue {
public:
    static constexpr qint64 kComboWindowMs = 2500;
    static constexpr qint64 kMaxCount = 99999;
    static constexpr int kMaxQueued = 50;

    // Called after every change the view must show.
    void setOnChanged(std::function<void()> fn) { onChanged_ = std::move(fn); }

    void enqueue(const VoiceRoomGiftEvent& event);
    void playNext();

    const std::optional<VoiceRoomGiftEvent>& current() const { return current_; }
    const QList<VoiceRoomGiftEvent>& queue() const { return queue_; }
    int playSerial() const { return playSerial_; }
    qint64 shownCount() const { return shownCount_; }
    bool isPlaying() const { return current_.has_value(); }

    static VoiceRoomGiftEvent withMoreCount(
        const VoiceRoomGiftEvent& event, qint64 added, std::optional<qint64> newTs = std::nullopt);
    static bool sameCombo(const VoiceRoomGiftEvent& a, const VoiceRoomGiftEvent& b, qint64 referenceTs);

private:
    void changed();

    QList<VoiceRoomGiftEvent> queue_;
    std::optional<VoiceRoomGiftEvent> current_;
    qint64 lastComboTs_ = 0;
    qint64 shownCount_ = 0;
    int playSerial_ = 0;
    std::function<void()> onChanged_;
};

// Hands gift events to the overlay attached now; with none attached they are lost.
class VoiceRoomGiftOverlayController {
public:
    using Handler = std::function<void(const VoiceRoomGiftEvent&)>;
    void enqueue(const VoiceRoomGiftEvent& event) const
    {
        if (handler_)
            handler_(event);
    }
    // The token tells an overlay whether the binding is still its own.
    void attach(const void* owner, Handler handler)
    {
        owner_ = owner;
        handler_ = std::move(handler);
    }
    void detach(const void* owner)
    {
        if (owner_ != owner)
            return;
        owner_ = nullptr;
        handler_ = nullptr;
    }
    bool isAttached() const { return bool(handler_); }

private:
    const void* owner_ = nullptr;
    Handler handler_;
};

} // namespace voiceroom
