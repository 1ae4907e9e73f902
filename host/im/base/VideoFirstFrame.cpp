// The first frame of a video, decoded with FFmpeg's libraries on the calling
// thread. A library of its own, loaded by FileTool the first time a video is
// asked for: FFmpeg and what it pulls in (over a hundred libraries) are not
// loaded while the program starts.
#include <QFile>
#include <QImage>
#include <QString>
#include <QTransform>
#include <QtGlobal>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>

namespace {

// How many packets are read before a video without a decodable frame is given up.
constexpr int kMaxPackets = 500;

struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// The clockwise turn that shows the stream upright, from its display matrix.
int rotationOf(const AVStream* stream)
{
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    if (!matrix)
        return 0;
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(counterClockwise))
        return 0;
    return (int(std::lround(-counterClockwise)) % 360 + 360) % 360;
}

QImage toImage(const AVFrame* frame)
{
    QImage image(frame->width, frame->height, QImage::Format_ARGB32);
    SwsContext* scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
        frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler || image.isNull()) {
        sws_freeContext(scaler);
        return {};
    }
    uint8_t* planes[4] = { image.bits(), nullptr, nullptr, nullptr };
    int strides[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(scaler);
    return image;
}

QImage firstFrame(const QString& path, QString& reason)
{
    AVFormatContext* opened = nullptr;
    int rc = avformat_open_input(&opened, QFile::encodeName(path).constData(), nullptr, nullptr);
    if (rc < 0) {
        reason = avError(rc);
        return {};
    }
    const std::unique_ptr<AVFormatContext, InputCloser> input(opened);
    if ((rc = avformat_find_stream_info(input.get(), nullptr)) < 0) {
        reason = avError(rc);
        return {};
    }
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) {
        reason = QStringLiteral("no video stream");
        return {};
    }
    const AVStream* stream = input->streams[index];
    const std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    const std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    const std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!decoder || !frame || !packet) {
        reason = QStringLiteral("out of memory");
        return {};
    }
    if ((rc = avcodec_parameters_to_context(decoder.get(), stream->codecpar)) < 0
        || (rc = avcodec_open2(decoder.get(), codec, nullptr)) < 0) {
        reason = avError(rc);
        return {};
    }
    bool draining = false;
    for (int packets = 0; packets < kMaxPackets;) {
        rc = avcodec_receive_frame(decoder.get(), frame.get());
        if (rc == 0) {
            QImage image = toImage(frame.get());
            if (image.isNull()) {
                reason = QStringLiteral("unconvertible frame");
                return {};
            }
            if (const int rotation = rotationOf(stream); rotation != 0)
                image = image.transformed(QTransform().rotate(rotation));
            return image;
        }
        if (rc != AVERROR(EAGAIN) || draining) {
            reason = rc == AVERROR_EOF ? QStringLiteral("no frame") : avError(rc);
            return {};
        }
        rc = av_read_frame(input.get(), packet.get());
        if (rc < 0) {
            draining = true;
            avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        if (packet->stream_index == index) {
            ++packets;
            avcodec_send_packet(decoder.get(), packet.get());
        }
        av_packet_unref(packet.get());
    }
    reason = QStringLiteral("no frame");
    return {};
}

} // namespace

// The frame upright, or false and why.
extern "C" Q_DECL_EXPORT bool tolvana_video_first_frame(const QString* path, QImage* image, QString* reason)
{
    *image = firstFrame(*path, *reason);
    return !image->isNull();
}
