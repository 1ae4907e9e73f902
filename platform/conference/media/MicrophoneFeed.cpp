#include "MicrophoneFeed.h"

#include "media/SoundOutput.h"
#include "os/Log.h"

#include <QFile>
#include <QtEndian>
#include <chrono>
#include <cmath>
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <optional>
#include <pthread.h>

namespace conference::media {

namespace {

constexpr int kChunkMs = 20;
constexpr int kLevelMs = 200;
constexpr int kDeviceRate = 48000;

QString capsFor(int rate, int channels)
{
    return QStringLiteral("audio/x-raw,format=S16LE,layout=interleaved,rate=%1,channels=%2").arg(rate).arg(channels);
}

// The running time of `element`'s pipeline now; none before it has a clock.
GstClockTime runningTime(GstElement* element)
{
    GstClock* clock = gst_element_get_clock(element);
    if (!clock)
        return GST_CLOCK_TIME_NONE;
    const GstClockTime now = gst_clock_get_time(clock);
    gst_object_unref(clock);
    const GstClockTime base = gst_element_get_base_time(element);
    return now > base ? now - base : 0;
}

} // namespace

double MicrophoneFeed::levelOf(const char* pcm, qsizetype bytes)
{
    const qsizetype n = bytes / 2;
    if (n == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double s = qFromLittleEndian<qint16>(pcm + 2 * i) / 32768.0;
        sum += s * s;
    }
    return std::min(1.0, std::sqrt(sum / double(n)) * 2);
}

bool deviceOpens(const char* factory)
{
    GstElement* probe = gst_element_factory_make(factory, nullptr);
    bool opens = probe && gst_element_set_state(probe, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    // Where the system has no device the automatic element opens a fake one,
    // which gives and takes no sound.
    if (opens && GST_IS_BIN(probe)) {
        for (GList* child = GST_BIN_CHILDREN(probe); child; child = child->next) {
            GstElementFactory* made = gst_element_get_factory(GST_ELEMENT(child->data));
            const gchar* name = made ? GST_OBJECT_NAME(made) : "";
            if (g_str_equal(name, "fakesrc") || g_str_equal(name, "fakesink"))
                opens = false;
        }
    }
    if (probe) {
        gst_element_set_state(probe, GST_STATE_NULL);
        gst_object_unref(probe);
    }
    return opens;
}

MicrophoneFeed::MicrophoneFeed(GstElement* sink, const QString& file, std::function<void(double)> onLevel)
    : sink_(sink)
    , onLevel_(std::move(onLevel))
{
    if (!file.isEmpty()) {
        QFile in(file);
        const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        if (bytes.startsWith("RIFF")) {
            // The media layer's reader; the voice takes the rates and channel
            // counts its caps can carry.
            const std::optional<::media::WavPcm> wav = ::media::pcmOfWav(bytes);
            if (wav && wav->channelCount <= 8 && wav->sampleRate >= 8000 && wav->sampleRate <= 192000) {
                pcm_ = wav->samples;
                rate_ = wav->sampleRate;
                channels_ = wav->channelCount;
            }
        } else {
            pcm_ = bytes; // raw 8 kHz mono, as the other players of the app read it
            pcm_.chop(pcm_.size() % 2);
        }
        hasInput_ = !pcm_.isEmpty();
        if (!hasInput_)
            problem_ = QStringLiteral("the microphone file %1 holds no 16-bit sound").arg(file);
    } else {
        rate_ = kDeviceRate;
        channels_ = 1;
        hasInput_ = deviceOpens("autoaudiosrc");
        fromDevice_ = hasInput_;
        if (!hasInput_)
            problem_ = QStringLiteral("there is no microphone");
    }
    if (!hasInput_ || fromDevice_) {
        // Silence at the voice's pace: all a voice without input sends, so
        // that it still joins and hears the others, and what holds a device's
        // place until its first sound (without it the voice never joins where
        // a device opens but records nothing: no capture device behind the
        // system's default).
        rate_ = kDeviceRate;
        channels_ = 1;
        pcm_ = QByteArray(kDeviceRate * 2 * kChunkMs / 1000, '\0');
    }
    GstCaps* caps = gst_caps_from_string(capsFor(rate_, channels_).toUtf8().constData());
    g_object_set(sink_, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

MicrophoneFeed::~MicrophoneFeed()
{
    stop();
}

void MicrophoneFeed::start()
{
    if (running_)
        return;
    running_ = true;
    stopping_ = false;
    deviceSpeaks_ = false;
    {
        // Sound after a pause is timed from when it starts again.
        const std::lock_guard lock(pushing_);
        firstAt_ = GST_CLOCK_TIME_NONE;
        framesPushed_ = 0;
    }
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "voice mic");
        pushLoop();
    });
    if (!fromDevice_)
        return;
    const QByteArray description = QStringLiteral("autoaudiosrc ! audioconvert ! audioresample ! %1 ! "
                                                  "appsink name=out sync=false max-buffers=4 drop=true")
                                       .arg(capsFor(rate_, channels_))
                                       .toUtf8();
    GError* error = nullptr;
    device_ = gst_parse_launch(description.constData(), &error);
    if (error) {
        Log::warn(
            QStringLiteral("[ConferaMeet] the microphone cannot be opened: ") + QString::fromUtf8(error->message));
        g_error_free(error);
    }
    if (!device_)
        return;
    GstElement* out = gst_bin_get_by_name(GST_BIN(device_), "out");
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = [](GstAppSink* appsink, gpointer self) -> GstFlowReturn {
        GstSample* sample = gst_app_sink_pull_sample(appsink);
        if (!sample)
            return GST_FLOW_OK;
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            auto* feed = static_cast<MicrophoneFeed*>(self);
            feed->deviceSpeaks_ = true;
            feed->push(reinterpret_cast<const char*>(map.data), qsizetype(map.size));
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(out), &callbacks, this, nullptr);
    gst_object_unref(out);
    GstBus* bus = gst_element_get_bus(device_);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer) -> GstBusSyncReply {
            if (!takeStreamThread(message))
                return GST_BUS_PASS;
            gst_message_unref(message);
            return GST_BUS_DROP;
        },
        nullptr, nullptr);
    gst_object_unref(bus);
    if (gst_element_set_state(device_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        Log::warn(QStringLiteral("[ConferaMeet] the microphone cannot be opened"));
}

void MicrophoneFeed::stop()
{
    if (!running_)
        return;
    running_ = false;
    if (thread_.joinable()) {
        stopping_ = true;
        thread_.join();
    }
    if (device_) {
        // Back to NULL closes the device.
        gst_element_set_state(device_, GST_STATE_NULL);
        gst_object_unref(device_);
        device_ = nullptr;
    }
}

void MicrophoneFeed::pushLoop()
{
    // The file is spoken at its own pace: a chunk every 20 ms, on a steady clock
    // so that late wake-ups do not add up.
    const qsizetype chunk = qsizetype(rate_) * channels_ * 2 * kChunkMs / 1000;
    auto next = std::chrono::steady_clock::now();
    while (!stopping_ && !deviceSpeaks_) {
        if (offset_ >= pcm_.size())
            offset_ = 0;
        const qsizetype n = std::min(chunk, pcm_.size() - offset_);
        push(pcm_.constData() + offset_, n);
        offset_ += n;
        next += std::chrono::microseconds(qint64(n) * 1000000 / (qint64(rate_) * channels_ * 2));
        std::this_thread::sleep_until(next);
    }
}

void MicrophoneFeed::push(const char* pcm, qsizetype bytes)
{
    const std::lock_guard lock(pushing_);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, gsize(bytes), nullptr);
    gst_buffer_fill(buffer, 0, pcm, gsize(bytes));
    // Timed by the samples before it, as a sound card's clock would: a late
    // wake-up pushes what it owes at once, and each buffer keeps the time its
    // sound was spoken at, not the time it was pushed, so that the packets'
    // timestamps advance by the sound they carry and a receiver that plays
    // by them neither stretches the voice nor cuts it.
    if (!GST_CLOCK_TIME_IS_VALID(firstAt_))
        firstAt_ = runningTime(sink_);
    const quint64 frames = quint64(bytes) / quint64(2 * channels_);
    if (GST_CLOCK_TIME_IS_VALID(firstAt_)) {
        GST_BUFFER_PTS(buffer) = firstAt_ + gst_util_uint64_scale(framesPushed_, GST_SECOND, quint64(rate_));
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(frames, GST_SECOND, quint64(rate_));
        framesPushed_ += frames;
    }
    gst_app_src_push_buffer(GST_APP_SRC(sink_), buffer); // takes the buffer
    const qsizetype n = bytes / 2;
    const double level = levelOf(pcm, bytes);
    sum_ += level * level * double(n);
    samples_ += n;
    if (samples_ >= qsizetype(rate_) * channels_ * kLevelMs / 1000) {
        const double rms = std::sqrt(sum_ / double(samples_));
        sum_ = 0;
        samples_ = 0;
        if (onLevel_)
            onLevel_(rms);
    }
}

} // namespace conference::media
