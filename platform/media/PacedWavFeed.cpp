#include "media/PacedWavFeed.h"

namespace media {
namespace {

constexpr int kChunkMs = 20;

} // namespace

PacedWavFeed::PacedWavFeed(std::function<void()> onDrained)
    : onDrained_(std::move(onDrained))
{
    timer_.setCallback([this] { writeDue(); });
}

bool PacedWavFeed::open(const QString& path, int sampleRate, int channelCount)
{
    close();
    if (sampleRate <= 0 || channelCount <= 0)
        return false;
    source_ = SpeakerFile::open(path, sampleRate, channelCount);
    if (!source_)
        return false;
    sampleRate_ = sampleRate;
    frameBytes_ = 2 * channelCount;
    resumedAt_ = Clock::current().nowMs();
    timer_.start(kChunkMs, true);
    return true;
}

void PacedWavFeed::append(const QByteArray& pcm)
{
    if (isOpen())
        pending_.append(pcm);
}

void PacedWavFeed::endInput()
{
    inputEnded_ = true;
    if (isOpen() && resumedAt_ >= 0)
        writeDue();
}

void PacedWavFeed::pause()
{
    if (!isOpen() || resumedAt_ < 0)
        return;
    writeDue();
    if (!isOpen())
        return;
    playedMs_ += Clock::current().nowMs() - resumedAt_;
    resumedAt_ = -1;
    timer_.stop();
}

void PacedWavFeed::resume()
{
    if (!isOpen() || resumedAt_ >= 0)
        return;
    // What another sound played meanwhile is not played over.
    source_->rejoin();
    resumedAt_ = Clock::current().nowMs();
    timer_.start(kChunkMs, true);
}

void PacedWavFeed::close()
{
    timer_.stop();
    source_.reset();
    pending_.clear();
    written_ = 0;
    playedMs_ = 0;
    resumedAt_ = -1;
    inputEnded_ = false;
}

void PacedWavFeed::writeDue()
{
    const qint64 playedMs = playedMs_ + (resumedAt_ >= 0 ? Clock::current().nowMs() - resumedAt_ : 0);
    const qint64 due = playedMs * sampleRate_ / 1000 * frameBytes_ - written_;
    const qint64 now = qMin<qint64>(due, pending_.size()) / frameBytes_ * frameBytes_;
    if (now > 0) {
        source_->write(pending_.left(now));
        pending_.remove(0, now);
        written_ += now;
    }
    if (!inputEnded_ || !pending_.isEmpty())
        return;
    timer_.stop();
    source_.reset();
    inputEnded_ = false;
    if (onDrained_)
        onDrained_();
}

} // namespace media
