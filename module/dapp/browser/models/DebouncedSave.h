#pragma once
// The browser models' debounced write: a request after at least 400 ms of
// quiet writes at once; a burst of requests less than 400 ms apart is
// written once, 500 ms after its last request. Time and the timer come from
// Clock::current(). UI thread only.
#include "os/Timer.h"

#include <functional>

namespace browser {

class DebouncedSave {
public:
    static constexpr qint64 kQuietMs = 400;
    static constexpr qint64 kDelayMs = 500;

    explicit DebouncedSave(std::function<void()> write);
    void request();
    bool pending() const { return timer_.isActive(); }
    // Drops a pending write.
    void cancel() { timer_.stop(); }

private:
    std::function<void()> write_;
    qint64 lastSaveMs_;
    Timer timer_;
};

} // namespace browser
