// The clip a file-fed camera records: the pictures of its file (a video, or a
// still image), from the start, again from the start when the file ends
// first, for as long as the recording ran, encoded as H.264 in an MP4 file,
// with the microphone's sound of that time encoded as AAC (a camera records no
// sound of its own: whatever sound its file carries stays out).
// A library of its own (libtolvana_media_clip), which the movie output opens
// from the bundle folder at the first recording: the program starts without
// FFmpeg's encoders. Runs on the calling thread.
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <QtGlobal>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kStillFramesPerSecond = 25;

struct InputDeleter {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct OutputDeleter {
    void operator()(AVFormatContext* c) const
    {
        if (c && c->pb)
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// What the microphone heard while recording: interleaved 16-bit samples.
struct ClipSound {
    const QByteArray* pcm = nullptr;
    int sampleRate = 0;
    int channelCount = 0;
};

class ClipWriter {
public:
    // The clip's length in milliseconds, or -1 with reason. Without sound
    // (no microphone) the clip is silent.
    qint64 write(const QString& source, const QString& target, qint64 ms, const ClipSound* sound, QString* reason);

private:
    bool fail(QString* reason, const QString& what)
    {
        if (reason)
            *reason = what;
        return false;
    }
    bool openSource(const QString& source, QString* reason);
    bool openTarget(const QString& target, const ClipSound* sound, QString* reason);
    bool openSound(const ClipSound& sound, QString* reason);
    // Sends the next picture of the source into `picture_`; false at the
    // source's end.
    bool nextSourcePicture();
    bool encode(AVFrame* frame, QString* reason);
    // Encodes the microphone's sound in whole encoder frames up to that
    // sample (silence where it heard less); the last time, all of it up to
    // there, and then what the encoder still holds.
    bool encodeSoundUpTo(qint64 end, bool last, QString* reason);
    bool writePackets(AVCodecContext* encoder, AVStream* stream, QString* reason);

    std::unique_ptr<AVFormatContext, InputDeleter> in_;
    std::unique_ptr<AVCodecContext, CodecDeleter> decoder_;
    std::unique_ptr<AVFormatContext, OutputDeleter> out_;
    std::unique_ptr<AVCodecContext, CodecDeleter> encoder_;
    std::unique_ptr<AVCodecContext, CodecDeleter> soundEncoder_;
    std::unique_ptr<AVFrame, FrameDeleter> decoded_ { av_frame_alloc() };
    std::unique_ptr<AVFrame, FrameDeleter> picture_ { av_frame_alloc() };
    std::unique_ptr<AVFrame, FrameDeleter> soundFrame_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_ { av_packet_alloc() };
    std::unique_ptr<SwsContext, ScaleDeleter> scale_;
    AVStream* outStream_ = nullptr;
    AVStream* outSound_ = nullptr;
    int videoStream_ = -1;
    ClipSound sound_;
    qint64 soundDone_ = 0; // samples encoded
    AVRational frameRate_ { kStillFramesPerSecond, 1 };
    bool draining_ = false;
};

bool ClipWriter::openSource(const QString& source, QString* reason)
{
    AVFormatContext* in = nullptr;
    if (const int rc = avformat_open_input(&in, source.toUtf8().constData(), nullptr, nullptr); rc < 0)
        return fail(reason, QStringLiteral("the camera's file cannot be read: %1").arg(errorText(rc)));
    in_.reset(in);
    if (avformat_find_stream_info(in, nullptr) < 0)
        return fail(reason, QStringLiteral("the camera's file has no streams"));
    const AVCodec* codec = nullptr;
    videoStream_ = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (videoStream_ < 0 || !codec)
        return fail(reason, QStringLiteral("the camera's file has no pictures"));
    AVStream* stream = in->streams[videoStream_];
    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_ || avcodec_parameters_to_context(decoder_.get(), stream->codecpar) < 0
        || avcodec_open2(decoder_.get(), codec, nullptr) < 0)
        return fail(reason, QStringLiteral("the camera's pictures cannot be decoded"));
    const AVRational rate = av_guess_frame_rate(in, stream, nullptr);
    if (rate.num > 0 && rate.den > 0 && av_q2d(rate) >= 1 && av_q2d(rate) <= 120)
        frameRate_ = rate;
    return true;
}

bool ClipWriter::openTarget(const QString& target, const ClipSound* sound, QString* reason)
{
    const QByteArray path = target.toUtf8();
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", path.constData()) < 0 || !out)
        return fail(reason, QStringLiteral("no MP4 writer"));
    out_.reset(out);
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec)
        return fail(reason, QStringLiteral("no H.264 encoder"));
    encoder_.reset(avcodec_alloc_context3(codec));
    // H.264 in 4:2:0 wants even sides.
    encoder_->width = qMax(2, decoder_->width & ~1);
    encoder_->height = qMax(2, decoder_->height & ~1);
    encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder_->time_base = av_inv_q(frameRate_);
    encoder_->framerate = frameRate_;
    encoder_->gop_size = 2 * qMax(1, int(av_q2d(frameRate_)));
    encoder_->max_b_frames = 0;
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder_->priv_data, "preset", "veryfast", 0);
    if (const int rc = avcodec_open2(encoder_.get(), codec, nullptr); rc < 0)
        return fail(reason, QStringLiteral("the encoder does not open: %1").arg(errorText(rc)));
    outStream_ = avformat_new_stream(out, nullptr);
    if (!outStream_ || avcodec_parameters_from_context(outStream_->codecpar, encoder_.get()) < 0)
        return fail(reason, QStringLiteral("the clip's stream cannot be made"));
    outStream_->time_base = encoder_->time_base;
    outStream_->avg_frame_rate = frameRate_;
    if (sound && sound->pcm && sound->sampleRate > 0 && sound->channelCount > 0 && !openSound(*sound, reason))
        return false;
    if (const int rc = avio_open(&out->pb, path.constData(), AVIO_FLAG_WRITE); rc < 0)
        return fail(reason, QStringLiteral("the clip cannot be written: %1").arg(errorText(rc)));
    if (const int rc = avformat_write_header(out, nullptr); rc < 0)
        return fail(reason, QStringLiteral("the clip's header cannot be written: %1").arg(errorText(rc)));
    picture_->format = encoder_->pix_fmt;
    picture_->width = encoder_->width;
    picture_->height = encoder_->height;
    if (av_frame_get_buffer(picture_.get(), 0) < 0)
        return fail(reason, QStringLiteral("no memory for a picture"));
    return true;
}

bool ClipWriter::openSound(const ClipSound& sound, QString* reason)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return fail(reason, QStringLiteral("no AAC encoder"));
    soundEncoder_.reset(avcodec_alloc_context3(codec));
    if (!soundEncoder_)
        return fail(reason, QStringLiteral("no memory for the sound"));
    soundEncoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    soundEncoder_->sample_rate = sound.sampleRate;
    av_channel_layout_default(&soundEncoder_->ch_layout, sound.channelCount);
    soundEncoder_->bit_rate = 64000 * sound.channelCount;
    soundEncoder_->time_base = AVRational { 1, sound.sampleRate };
    if (out_->oformat->flags & AVFMT_GLOBALHEADER)
        soundEncoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int rc = avcodec_open2(soundEncoder_.get(), codec, nullptr); rc < 0)
        return fail(reason, QStringLiteral("the sound's encoder does not open: %1").arg(errorText(rc)));
    outSound_ = avformat_new_stream(out_.get(), nullptr);
    if (!outSound_ || avcodec_parameters_from_context(outSound_->codecpar, soundEncoder_.get()) < 0)
        return fail(reason, QStringLiteral("the clip's sound cannot be made"));
    outSound_->time_base = soundEncoder_->time_base;
    soundFrame_.reset(av_frame_alloc());
    if (!soundFrame_)
        return fail(reason, QStringLiteral("no memory for the sound"));
    sound_ = sound;
    return true;
}

bool ClipWriter::nextSourcePicture()
{
    for (;;) {
        const int got = avcodec_receive_frame(decoder_.get(), decoded_.get());
        if (got == 0) {
            scale_.reset(sws_getCachedContext(scale_.release(), decoded_->width, decoded_->height,
                AVPixelFormat(decoded_->format), picture_->width, picture_->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                nullptr, nullptr, nullptr));
            if (!scale_ || av_frame_make_writable(picture_.get()) < 0)
                return false;
            sws_scale(scale_.get(), decoded_->data, decoded_->linesize, 0, decoded_->height, picture_->data,
                picture_->linesize);
            av_frame_unref(decoded_.get());
            return true;
        }
        if (got == AVERROR_EOF || draining_)
            return false;
        // The decoder wants more: the next packet of the pictures' stream,
        // or, at the file's end, the word that there is none.
        for (;;) {
            const int read = av_read_frame(in_.get(), packet_.get());
            if (read < 0) {
                draining_ = true;
                avcodec_send_packet(decoder_.get(), nullptr);
                break;
            }
            const bool ours = packet_->stream_index == videoStream_;
            if (ours)
                avcodec_send_packet(decoder_.get(), packet_.get());
            av_packet_unref(packet_.get());
            if (ours)
                break;
        }
    }
}

bool ClipWriter::encode(AVFrame* frame, QString* reason)
{
    if (const int rc = avcodec_send_frame(encoder_.get(), frame); rc < 0)
        return fail(reason, QStringLiteral("a picture cannot be encoded: %1").arg(errorText(rc)));
    return writePackets(encoder_.get(), outStream_, reason);
}

bool ClipWriter::writePackets(AVCodecContext* encoder, AVStream* stream, QString* reason)
{
    for (;;) {
        const int rc = avcodec_receive_packet(encoder, packet_.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return fail(reason, QStringLiteral("the clip cannot be encoded: %1").arg(errorText(rc)));
        av_packet_rescale_ts(packet_.get(), encoder->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        const int written = av_interleaved_write_frame(out_.get(), packet_.get());
        av_packet_unref(packet_.get());
        if (written < 0)
            return fail(reason, QStringLiteral("the clip cannot be written: %1").arg(errorText(written)));
    }
}

bool ClipWriter::encodeSoundUpTo(qint64 end, bool last, QString* reason)
{
    if (!soundEncoder_)
        return true;
    const int channels = sound_.channelCount;
    const qint64 heard = sound_.pcm->size() / (2 * channels);
    const auto* pcm = reinterpret_cast<const uchar*>(sound_.pcm->constData());
    const int frameSize = soundEncoder_->frame_size > 0 ? soundEncoder_->frame_size : 1024;
    while (soundDone_ + frameSize <= end || (last && soundDone_ < end)) {
        const int count = int(qMin<qint64>(frameSize, end - soundDone_));
        AVFrame* frame = soundFrame_.get();
        av_frame_unref(frame);
        frame->nb_samples = count;
        frame->format = soundEncoder_->sample_fmt;
        frame->sample_rate = soundEncoder_->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &soundEncoder_->ch_layout) < 0
            || av_frame_get_buffer(frame, 0) < 0)
            return fail(reason, QStringLiteral("no memory for the sound"));
        for (int c = 0; c < channels; ++c) {
            auto* out = reinterpret_cast<float*>(frame->data[c]);
            for (int i = 0; i < count; ++i) {
                const qint64 at = soundDone_ + i;
                out[i] = at < heard ? qFromLittleEndian<qint16>(pcm + 2 * (at * channels + c)) / 32768.0f : 0.0f;
            }
        }
        frame->pts = soundDone_;
        soundDone_ += count;
        if (const int rc = avcodec_send_frame(soundEncoder_.get(), frame); rc < 0)
            return fail(reason, QStringLiteral("the sound cannot be encoded: %1").arg(errorText(rc)));
        if (!writePackets(soundEncoder_.get(), outSound_, reason))
            return false;
    }
    if (!last)
        return true;
    if (const int rc = avcodec_send_frame(soundEncoder_.get(), nullptr); rc < 0)
        return fail(reason, QStringLiteral("the sound cannot be encoded: %1").arg(errorText(rc)));
    return writePackets(soundEncoder_.get(), outSound_, reason);
}

qint64 ClipWriter::write(
    const QString& source, const QString& target, qint64 ms, const ClipSound* sound, QString* reason)
{
    if (!decoded_ || !picture_ || !packet_) {
        fail(reason, QStringLiteral("no memory for a picture"));
        return -1;
    }
    if (!openSource(source, reason) || !openTarget(target, sound, reason))
        return -1;
    // As many pictures as the time held at the file's rate, at least one,
    // and the sound of as long.
    const qint64 frames = qMax<qint64>(1, av_rescale_q(ms, AVRational { 1, 1000 }, encoder_->time_base));
    const AVRational sampleTime { 1, qMax(1, sound_.sampleRate) };
    bool anyPicture = false;
    for (qint64 n = 0; n < frames; ++n) {
        if (!nextSourcePicture()) {
            // The file ended before the recording: it plays again from the start.
            if (!anyPicture) {
                fail(reason, QStringLiteral("the camera's file has no pictures"));
                return -1;
            }
            avcodec_flush_buffers(decoder_.get());
            draining_ = false;
            // A source that cannot go back (a still image read once) shows
            // its last picture on.
            if (av_seek_frame(in_.get(), videoStream_, 0, AVSEEK_FLAG_BACKWARD) < 0)
                avformat_seek_file(in_.get(), -1, INT64_MIN, 0, 0, 0);
            nextSourcePicture();
        }
        anyPicture = true;
        picture_->pts = n;
        if (!encode(picture_.get(), reason))
            return -1;
        // The sound goes along with the pictures, so that the file interleaves them.
        if (!encodeSoundUpTo(av_rescale_q(n + 1, encoder_->time_base, sampleTime), n + 1 == frames, reason))
            return -1;
    }
    if (!encode(nullptr, reason))
        return -1;
    if (const int rc = av_write_trailer(out_.get()); rc < 0) {
        fail(reason, QStringLiteral("the clip cannot be finished: %1").arg(errorText(rc)));
        return -1;
    }
    return av_rescale_q(frames, encoder_->time_base, AVRational { 1, 1000 });
}

} // namespace

// The clip's length in milliseconds; -1, with reason, when it was not written.
// `pcm` is what the microphone heard (interleaved 16-bit samples at that rate
// and channel count); null for a recording without one.
extern "C" Q_DECL_EXPORT qint64 tolvana_media_write_clip(const QString* source, const QString* target, qint64 ms,
    const QByteArray* pcm, int sampleRate, int channelCount, QString* reason)
{
    if (!source || !target)
        return -1;
    const ClipSound sound { pcm, sampleRate, channelCount };
    return ClipWriter().write(*source, *target, ms, pcm ? &sound : nullptr, reason);
}
