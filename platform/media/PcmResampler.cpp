#include "media/PcmResampler.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace media {
namespace {

// Zero crossings of the sinc kept on each side: the filter's transition band
// is about a tenth of the output's Nyquist band.
constexpr int kZeroCrossings = 16;
// The pass band ends a little below the lower Nyquist limit.
constexpr double kPassFraction = 0.9;

double blackman(double x) // x in [0, 1]
{
    return 0.42 - 0.5 * std::cos(2 * M_PI * x) + 0.08 * std::cos(4 * M_PI * x);
}

} // namespace

PcmResampler::PcmResampler(int inRate, int channelCount, int outRate)
    : inRate_(std::max(1, inRate))
    , channels_(std::max(1, channelCount))
    , outRate_(std::max(1, outRate))
    , step_(double(inRate_) / double(outRate_))
    , cutoff_(0.5 * kPassFraction * std::min(1.0, double(outRate_) / double(inRate_)))
    , halfWidth_(inRate_ == outRate_ ? 0 : kZeroCrossings / (2 * cutoff_))
    , phaseUnit_(std::gcd(inRate_, outRate_))
    , taps_(size_t(outRate_ / phaseUnit_))
{
}

const PcmResampler::Taps& PcmResampler::tapsFor(qint64 phase)
{
    Taps& taps = taps_[size_t(phase / phaseUnit_)];
    if (!taps.weights.empty())
        return taps;
    const double at = double(phase) / outRate_;
    taps.first = qint64(std::ceil(at - halfWidth_));
    const qint64 last = qint64(std::floor(at + halfWidth_));
    for (qint64 k = taps.first; k <= last; ++k) {
        const double d = at - double(k);
        const double x = 2 * cutoff_ * d;
        const double sinc = d == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
        taps.weights.push_back(2 * cutoff_ * sinc * blackman((d + halfWidth_) / (2 * halfWidth_)));
    }
    return taps;
}

QByteArray PcmResampler::push(const QByteArray& pcm)
{
    partial_ += pcm;
    const int frameBytes = 2 * channels_;
    const qsizetype frames = partial_.size() / frameBytes;
    const auto* bytes = reinterpret_cast<const uchar*>(partial_.constData());
    for (qsizetype f = 0; f < frames; ++f) {
        double sum = 0;
        for (int c = 0; c < channels_; ++c)
            sum += qFromLittleEndian<qint16>(bytes + f * frameBytes + 2 * c);
        input_.push_back(sum / channels_);
    }
    partial_.remove(0, frames * frameBytes);
    inputCount_ += frames;
    return produce(inputCount_);
}

QByteArray PcmResampler::finish()
{
    partial_.clear();
    const QByteArray out = produce(-1);
    input_.clear();
    base_ = inputCount_;
    return out;
}

// Every output sample whose filter window the input up to `upTo` covers; with
// upTo -1, every output sample the input's length calls for, the input beyond
// its end being silence.
QByteArray PcmResampler::produce(qint64 upTo)
{
    const bool draining = upTo < 0;
    const qint64 total = qint64(std::llround(double(inputCount_) * outRate_ / inRate_));
    QByteArray out;
    while (true) {
        const double at = double(outputCount_) * step_;
        if (draining ? outputCount_ >= total : at + halfWidth_ >= double(upTo))
            break;
        double value;
        if (inRate_ == outRate_) {
            const qint64 i = outputCount_ - base_;
            value = i >= 0 && i < qint64(input_.size()) ? input_[size_t(i)] : 0;
        } else {
            // The output sample lies phase / outRate_ past input sample whole.
            const qint64 whole = outputCount_ * inRate_ / outRate_;
            const Taps& taps = tapsFor(outputCount_ * inRate_ % outRate_);
            double sum = 0;
            for (size_t j = 0; j < taps.weights.size(); ++j) {
                const qint64 k = whole + taps.first + qint64(j);
                if (k < base_)
                    continue;
                const qint64 i = k - base_;
                if (i >= qint64(input_.size()))
                    break;
                sum += input_[size_t(i)] * taps.weights[j];
            }
            value = sum;
        }
        char sample[2];
        qToLittleEndian(qint16(std::clamp(std::lround(value), -32768L, 32767L)), sample);
        out.append(sample, 2);
        ++outputCount_;
    }
    // What no later output sample reaches any more.
    const qint64 keepFrom = qint64(std::floor(double(outputCount_) * step_ - halfWidth_)) - 1;
    if (keepFrom > base_) {
        const qint64 drop = std::min<qint64>(keepFrom - base_, qint64(input_.size()));
        input_.erase(input_.begin(), input_.begin() + drop);
        base_ += drop;
    }
    return out;
}

} // namespace media
