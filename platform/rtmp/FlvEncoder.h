#pragma once
// Pictures and samples in, an FLV byte stream out: H.264 (libx264 when the
// machine's libavcodec has it, else its own H.264 encoder) and AAC, muxed by
// libavformat into FLV tags that the RTMP connection sends as they come.
#include "rtmp/RtmpCodecSettings.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;
struct AVAudioFifo;

namespace rtmp {

class FlvEncoder {
public:
    // Gets the FLV bytes; false ends the encoding (the connection is gone).
    using Sink = std::function<bool(const QByteArray& flv)>;

    FlvEncoder(const VideoCodecSettings& video, const AudioCodecSettings& audio, Sink sink);
    ~FlvEncoder();
    FlvEncoder(const FlvEncoder&) = delete;
    FlvEncoder& operator=(const FlvEncoder&) = delete;

    // Opens both encoders and writes the FLV header; false with a reason.
    bool open(QString* error);
    // One picture at ms since the start (cropped or scaled to the frame size).
    bool encodeVideo(const QImage& frame, bool mirrored, qint64 ms);
    // Interleaved signed 16-bit samples.
    bool encodeAudio(const QByteArray& pcm, int rate, int channels);
    // Silence up to ms since the start.
    bool padSilence(qint64 ms);
    // How far the audio track has got, in ms since the start.
    qint64 audioMs() const;

    // Whether this machine's libavcodec has an H.264 and an AAC encoder.
    static bool canEncode();

private:
    bool openVideo(QString* error);
    bool openAudio(QString* error);
    bool drainAudio();
    bool send(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    QImage fitted(const QImage& frame, bool mirrored) const;

    VideoCodecSettings videoSettings_;
    AudioCodecSettings audioSettings_;
    Sink sink_;
    bool failed_ = false;

    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVFrame* videoFrame_ = nullptr;
    AVFrame* audioFrame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    int resamplerRate_ = 0;
    int resamplerChannels_ = 0;
    qint64 lastVideoPts_ = -1;
    qint64 lastKeyPts_ = -1;
    // Whether a packet was written.
    bool started_ = false;
    // Samples queued or encoded since the start.
    qint64 audioSamples_ = 0;
    qint64 audioPts_ = 0;

public:
    // Called by libavformat's I/O with muxed bytes.
    int onBytes(const uint8_t* data, int size);
};

} // namespace rtmp
