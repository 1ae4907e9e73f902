#include "VoiceRoomGiftQueue.h"

#include <algorithm>
#include <cstdlib>

namespace voiceroom {

bool VoiceRoomGiftQueue::sameCombo(const VoiceRoomGiftEvent& a, const VoiceRoomGiftEvent& b, qint64 referenceTs)
{
    return a.userId == b.userId && a.giftId == b.giftId && a.receiverId == b.receiverId
        && std::llabs(b.ts - referenceTs) < kComboWindowMs;
}

VoiceRoomGiftEvent VoiceRoomGiftQueue::withMoreCount(
    const VoiceRoomGiftEvent& event, qint64 added, std::optional<qint64> newTs)
{
    VoiceRoomGiftEvent merged = event;
    merged.count = std::clamp<qint64>(event.count + added, 1, kMaxCount);
    merged.ts = newTs.value_or(event.ts);
    merged.coinCost = 0;
    return merged;
}

void VoiceRoomGiftQueue::enqueue(const VoiceRoomGiftEvent& event)
{
    if (!event.gift())
        return;
    if (current_ && sameCombo(*current_, event, lastComboTs_)) {
        current_ = withMoreCount(*current_, event.count);
        lastComboTs_ = event.ts;
    } else if (!queue_.isEmpty() && sameCombo(queue_.last(), event, queue_.last().ts)) {
        queue_.last() = withMoreCount(queue_.last(), event.count, event.ts);
    } else {
        queue_.append(event);
        while (queue_.size() > kMaxQueued)
            queue_.removeFirst();
    }
    if (!current_)
        playNext();
    else
        changed();
}

void VoiceRoomGiftQueue::playNext()
{
    if (!queue_.isEmpty()) {
        current_ = queue_.takeFirst();
        lastComboTs_ = current_->ts;
        shownCount_ = current_->count;
        ++playSerial_;
    } else if (!current_ || shownCount_ >= current_->count) {
        current_.reset();
        lastComboTs_ = 0;
        shownCount_ = 0;
    } else {
        ++playSerial_;
        shownCount_ = current_->count;
    }
    changed();
}

void VoiceRoomGiftQueue::changed()
{
    if (onChanged_)
        onChanged_();
}

} // namespace voiceroom
