#include "rtmp/FlvEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QPainter>
#include <cstring>

namespace rtmp {
namespace {

constexpr int kIoBufferSize = 64 * 1024;

int writeBytes(void* opaque, uint8_t* data, int size)
{
    return static_cast<FlvEncoder*>(opaque)->onBytes(data, size);
}

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

const AVCodec* h264Encoder()
{
    if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264"))
        return x264;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

// "Baseline_3_1" -> profile name and level 31.
void parseProfileLevel(const QString& text, QByteArray* profile, int* level)
{
    const QStringList parts = text.split(QLatin1Char('_'));
    *profile = parts.value(0, QStringLiteral("Baseline")).toLower().toLatin1();
    const int major = parts.value(1, QStringLiteral("3")).toInt();
    const int minor = parts.value(2, QStringLiteral("0")).toInt();
    *level = major * 10 + minor;
}

} // namespace

FlvEncoder::FlvEncoder(const VideoCodecSettings& video, const AudioCodecSettings& audio, Sink sink)
    : videoSettings_(video)
    , audioSettings_(audio)
    , sink_(std::move(sink))
{
    // FFmpeg's own notes would fill the app's console at every push.
    static const bool quiet = [] {
        if (av_log_get_level() > AV_LOG_ERROR)
            av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    (void)quiet;
}

FlvEncoder::~FlvEncoder()
{
    if (format_) {
        if (format_->pb) {
            av_freep(&format_->pb->buffer);
            avio_context_free(&format_->pb);
        }
        avformat_free_context(format_);
    }
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    av_frame_free(&videoFrame_);
    av_frame_free(&audioFrame_);
    av_packet_free(&packet_);
    sws_freeContext(scaler_);
    swr_free(&resampler_);
    if (fifo_)
        av_audio_fifo_free(fifo_);
}

bool FlvEncoder::canEncode()
{
    return h264Encoder() && avcodec_find_encoder(AV_CODEC_ID_AAC);
}

bool FlvEncoder::open(QString* error)
{
    int rc = avformat_alloc_output_context2(&format_, nullptr, "flv", nullptr);
    if (rc < 0 || !format_) {
        *error = QStringLiteral("no FLV muxer: ") + avError(rc);
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    format_->pb = avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, writeBytes, nullptr);
    format_->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_FLUSH_PACKETS;
    // A camera slow with its first picture holds the sound back no longer than this.
    format_->max_interleave_delta = 1'000'000;
    packet_ = av_packet_alloc();
    if (!openVideo(error) || !openAudio(error))
        return false;
    AVDictionary* options = nullptr;
    // A live push has no end to write a duration and size back into.
    av_dict_set(&options, "flvflags", "no_duration_filesize", 0);
    rc = avformat_write_header(format_, &options);
    av_dict_free(&options);
    if (rc < 0) {
        *error = QStringLiteral("FLV header: ") + avError(rc);
        return false;
    }
    avio_flush(format_->pb);
    return !failed_;
}

bool FlvEncoder::openVideo(QString* error)
{
    const AVCodec* codec = h264Encoder();
    if (!codec) {
        *error = QStringLiteral("no H.264 encoder");
        return false;
    }
    video_ = avcodec_alloc_context3(codec);
    const int fps = qMax(1, videoSettings_.frameRate);
    video_->width = videoSettings_.videoSize.width() & ~1;
    video_->height = videoSettings_.videoSize.height() & ~1;
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    video_->time_base = { 1, 1000 };
    video_->framerate = { fps, 1 };
    video_->bit_rate = videoSettings_.bitRate;
    if (videoSettings_.bitRateMode == VideoCodecSettings::BitRateMode::Constant) {
        video_->rc_max_rate = videoSettings_.bitRate;
        video_->rc_buffer_size = videoSettings_.bitRate;
    }
    video_->gop_size = qMax(1, int(videoSettings_.maxKeyFrameIntervalDuration * fps));
    video_->keyint_min = video_->gop_size;
    // A phone-sized picture needs few threads; the machine is shared.
    video_->thread_count = 2;
    video_->max_b_frames = videoSettings_.allowFrameReordering.value_or(false) ? 2 : 0;
    QByteArray profile;
    int level = 0;
    parseProfileLevel(videoSettings_.profileLevel, &profile, &level);
    video_->level = level;
    if (format_->oformat->flags & AVFMT_GLOBALHEADER)
        video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (QByteArray(codec->name) == "libx264") {
        av_opt_set(video_->priv_data, "preset", "ultrafast", 0);
        av_opt_set(video_->priv_data, "tune", "zerolatency", 0);
        av_opt_set(video_->priv_data, "profile", profile.constData(), 0);
    }
    int rc = avcodec_open2(video_, codec, nullptr);
    if (rc < 0) {
        *error = QStringLiteral("H.264 encoder: ") + avError(rc);
        return false;
    }
    videoStream_ = avformat_new_stream(format_, nullptr);
    avcodec_parameters_from_context(videoStream_->codecpar, video_);
    videoStream_->time_base = video_->time_base;
    videoFrame_ = av_frame_alloc();
    videoFrame_->format = video_->pix_fmt;
    videoFrame_->width = video_->width;
    videoFrame_->height = video_->height;
    rc = av_frame_get_buffer(videoFrame_, 0);
    if (rc < 0) {
        *error = QStringLiteral("video frame: ") + avError(rc);
        return false;
    }
    return true;
}

bool FlvEncoder::openAudio(QString* error)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        *error = QStringLiteral("no AAC encoder");
        return false;
    }
    audio_ = avcodec_alloc_context3(codec);
    audio_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio_->sample_rate = audioSettings_.sampleRate;
    av_channel_layout_default(&audio_->ch_layout, 1);
    audio_->bit_rate = audioSettings_.bitRate;
    audio_->time_base = { 1, audio_->sample_rate };
    if (format_->oformat->flags & AVFMT_GLOBALHEADER)
        audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(audio_, codec, nullptr);
    if (rc < 0) {
        *error = QStringLiteral("AAC encoder: ") + avError(rc);
        return false;
    }
    audioStream_ = avformat_new_stream(format_, nullptr);
    avcodec_parameters_from_context(audioStream_->codecpar, audio_);
    audioStream_->time_base = audio_->time_base;
    audioFrame_ = av_frame_alloc();
    audioFrame_->format = audio_->sample_fmt;
    audioFrame_->sample_rate = audio_->sample_rate;
    av_channel_layout_copy(&audioFrame_->ch_layout, &audio_->ch_layout);
    audioFrame_->nb_samples = audio_->frame_size > 0 ? audio_->frame_size : 1024;
    rc = av_frame_get_buffer(audioFrame_, 0);
    if (rc < 0) {
        *error = QStringLiteral("audio frame: ") + avError(rc);
        return false;
    }
    fifo_ = av_audio_fifo_alloc(audio_->sample_fmt, 1, audio_->sample_rate);
    return true;
}

int FlvEncoder::onBytes(const uint8_t* data, int size)
{
    if (failed_)
        return AVERROR(EPIPE);
    if (!sink_(QByteArray(reinterpret_cast<const char*>(data), size))) {
        failed_ = true;
        return AVERROR(EPIPE);
    }
    return size;
}

QImage FlvEncoder::fitted(const QImage& frame, bool mirrored) const
{
    const QSize target(video_->width, video_->height);
    QImage source = frame.convertToFormat(QImage::Format_RGB32);
    if (source.size() != target) {
        using Mode = VideoCodecSettings::ScalingMode;
        if (videoSettings_.scalingMode == Mode::LetterBox) {
            QImage boxed(target, QImage::Format_RGB32);
            boxed.fill(Qt::black); // colour-check: allow (video letterboxing is black)
            const QImage scaled = source.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QPainter painter(&boxed);
            painter.drawImage((target.width() - scaled.width()) / 2, (target.height() - scaled.height()) / 2, scaled);
            source = boxed;
        } else if (videoSettings_.scalingMode == Mode::Normal) {
            source = source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } else {
            // Trim: fill the frame and cut what stands over, centred.
            const QImage scaled = source.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            source = scaled.copy((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2,
                target.width(), target.height());
        }
    }
    if (mirrored)
        source = source.mirrored(true, false);
    return source;
}

bool FlvEncoder::encodeVideo(const QImage& frame, bool mirrored, qint64 ms)
{
    if (failed_ || frame.isNull())
        return !failed_;
    if (ms <= lastVideoPts_)
        return true;
    const QImage picture = fitted(frame, mirrored);
    scaler_ = sws_getCachedContext(scaler_, picture.width(), picture.height(), AV_PIX_FMT_BGRA, video_->width,
        video_->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_ || av_frame_make_writable(videoFrame_) < 0)
        return false;
    const uint8_t* planes[1] = { picture.constBits() };
    const int strides[1] = { int(picture.bytesPerLine()) };
    sws_scale(scaler_, planes, strides, 0, picture.height(), videoFrame_->data, videoFrame_->linesize);
    // FLV takes the first tag's time as the stream's zero and refuses any tag
    // before it: the track that starts the stream starts at 0.
    if (!started_)
        ms = 0;
    videoFrame_->pts = ms;
    lastVideoPts_ = ms;
    // The key-frame interval is a time: a slow camera or a busy machine must
    // not stretch it (the server cuts its segments at key frames).
    const qint64 keyInterval = qint64(videoSettings_.maxKeyFrameIntervalDuration * 1000);
    const bool key = lastKeyPts_ < 0 || ms - lastKeyPts_ >= keyInterval;
    videoFrame_->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (key)
        lastKeyPts_ = ms;
    return send(video_, videoStream_, videoFrame_);
}

bool FlvEncoder::encodeAudio(const QByteArray& pcm, int rate, int channels)
{
    if (failed_ || pcm.isEmpty() || rate <= 0 || channels <= 0)
        return !failed_;
    if (!resampler_ || rate != resamplerRate_ || channels != resamplerChannels_) {
        swr_free(&resampler_);
        AVChannelLayout in;
        av_channel_layout_default(&in, channels);
        if (swr_alloc_set_opts2(&resampler_, &audio_->ch_layout, audio_->sample_fmt, audio_->sample_rate, &in,
                AV_SAMPLE_FMT_S16, rate, 0, nullptr)
                < 0
            || swr_init(resampler_) < 0) {
            swr_free(&resampler_);
            return false;
        }
        resamplerRate_ = rate;
        resamplerChannels_ = channels;
    }
    const int inSamples = int(pcm.size() / (2 * channels));
    const int outCapacity = swr_get_out_samples(resampler_, inSamples) + 32;
    uint8_t** out = nullptr;
    if (av_samples_alloc_array_and_samples(&out, nullptr, 1, outCapacity, audio_->sample_fmt, 0) < 0)
        return false;
    const uint8_t* in[1] = { reinterpret_cast<const uint8_t*>(pcm.constData()) };
    const int converted = swr_convert(resampler_, out, outCapacity, in, inSamples);
    if (converted > 0) {
        av_audio_fifo_write(fifo_, reinterpret_cast<void**>(out), converted);
        audioSamples_ += converted;
    }
    av_freep(&out[0]);
    av_freep(&out);
    return drainAudio();
}

bool FlvEncoder::padSilence(qint64 ms)
{
    if (failed_)
        return false;
    const qint64 wanted = ms * audio_->sample_rate / 1000 - audioSamples_;
    if (wanted <= 0)
        return true;
    std::vector<float> silence(size_t(wanted), 0.0f);
    void* planes[1] = { silence.data() };
    av_audio_fifo_write(fifo_, planes, int(wanted));
    audioSamples_ += wanted;
    return drainAudio();
}

qint64 FlvEncoder::audioMs() const
{
    return audio_ ? audioSamples_ * 1000 / audio_->sample_rate : 0;
}

bool FlvEncoder::drainAudio()
{
    const int frameSize = audioFrame_->nb_samples;
    while (!failed_ && av_audio_fifo_size(fifo_) >= frameSize) {
        if (av_frame_make_writable(audioFrame_) < 0)
            return false;
        av_audio_fifo_read(fifo_, reinterpret_cast<void**>(audioFrame_->data), frameSize);
        // The encoder's priming delay is taken out of its packets' times; added
        // here, the track starts at 0 like the picture.
        audioFrame_->pts = audioPts_ + audio_->initial_padding;
        audioPts_ += frameSize;
        if (!send(audio_, audioStream_, audioFrame_))
            return false;
    }
    return !failed_;
}

bool FlvEncoder::send(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    if (avcodec_send_frame(codec, frame) < 0)
        return false;
    while (!failed_) {
        const int rc = avcodec_receive_packet(codec, packet_);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            break;
        if (rc < 0)
            return false;
        packet_->stream_index = stream->index;
        av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
        // The tags leave in the order of their times across both tracks: the
        // microphone's samples come later than the picture of the same moment,
        // and a server that cuts the stream into segments by the times it
        // receives would take an audio tag from before a segment's first
        // picture for a segment that ends before it starts.
        const int written = av_interleaved_write_frame(format_, packet_);
        av_packet_unref(packet_);
        if (written < 0)
            return false;
        started_ = true;
    }
    return !failed_;
}

} // namespace rtmp
