#pragma once
// Interleaved signed 16-bit samples at any rate and channel count, turned into
// mono samples at another rate as they come: the channels are mixed, and a
// windowed-sinc filter below both Nyquist limits resamples, so that a tone
// keeps its pitch and nothing above the new limit folds back into the voice
// band. Any thread, one at a time.
#include <QByteArray>
#include <vector>

namespace media {

class PcmResampler {
public:
    PcmResampler(int inRate, int channelCount, int outRate);

    // The output that the input so far allows (whole input frames only; a
    // partial frame waits for the rest).
    QByteArray push(const QByteArray& pcm);
    // The rest, the input's end taken as silence: in all, as many output
    // samples as the input lasts at the output rate.
    QByteArray finish();

private:
    QByteArray produce(qint64 upTo);
    // The filter's weights for an output sample whose position in the input
    // lies `phase` out-rate units past an input sample, from `first` input
    // samples before or after it on.
    struct Taps {
        qint64 first = 0;
        std::vector<double> weights;
    };
    const Taps& tapsFor(qint64 phase);

    int inRate_;
    int channels_;
    int outRate_;
    double step_; // input samples per output sample
    double cutoff_; // cycles per input sample
    double halfWidth_; // input samples each side of an output sample
    int phaseUnit_; // gcd(inRate, outRate): the phases' step, in out-rate units
    QByteArray partial_;
    std::vector<double> input_; // mono input from index base_
    qint64 base_ = 0;
    qint64 inputCount_ = 0;
    qint64 outputCount_ = 0;
    // The weights repeat with the output sample's phase against the input,
    // which takes outRate / phaseUnit_ values: worked out once for
    // each, as the filter's sines and cosines for every tap would take as
    // long as the audio lasts on a slow machine.
    std::vector<Taps> taps_;
};

} // namespace media
