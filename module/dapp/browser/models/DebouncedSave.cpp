#include "DebouncedSave.h"

namespace browser {

DebouncedSave::DebouncedSave(std::function<void()> write)
    : write_(std::move(write))
    , lastSaveMs_(Clock::current().nowMs())
{
    timer_.setCallback([this] { request(); });
}

void DebouncedSave::request()
{
    timer_.stop();
    const qint64 now = Clock::current().nowMs();
    if (now - lastSaveMs_ < kQuietMs) {
        lastSaveMs_ = now;
        timer_.start(kDelayMs, false);
        return;
    }
    lastSaveMs_ = now;
    write_();
}

} // namespace browser
