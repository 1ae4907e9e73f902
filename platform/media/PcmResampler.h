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

    int inRate_;
    int channels_;
    int outRate_;
    double step_; // input samples per output sample
    double cutoff_; // cycles per input sample
    double halfWidth_; // input samples each side of an output sample
    QByteArray partial_;
    std::vector<double> input_; // mono input from index base_
    qint64 base_ = 0;
    qint64 inputCount_ = 0;
    qint64 outputCount_ = 0;
};

} // namespace media
