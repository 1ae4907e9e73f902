#include "JanusVoiceSession.h"

#include "MicrophoneFeed.h"
#include "media/SoundOutput.h"
#include "os/Log.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <gst/rtp/rtp.h>
#include <utility>

namespace conference::media {

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 1;
// The jitter buffer's hold, in milliseconds: short, since the bridge is near.
constexpr int kJitterMs = 20;
// How often a voice not in yet says what it waits for.
constexpr int kWaitingReportS = 10;

} // namespace

JanusVoiceSession::JanusVoiceSession(const VoiceRoute& route, const VoiceDevices& devices, Listener listener)
    : route_(route)
    , devices_(devices)
    , listener_(std::move(listener))
    , muted_(route.muted)
{
    QString why;
    if (!buildPipeline(&why)) {
        forGood_ = true;
        fail(why);
        return;
    }
    waiting_.setCallback([this] {
        if (joined_ || failed_)
            return;
        waitedS_ += kWaitingReportS;
        Log::warn(QStringLiteral("[ConferaMeet] voice: not in the room after %1 s, waiting for %2")
                .arg(waitedS_)
                .arg(waitingFor_));
    });
    waiting_.start(kWaitingReportS * 1000, true);
    waitingFor_ = QStringLiteral("the media server");
    link_ = std::make_unique<JanusLink>(route_.server, QStringLiteral("janus.plugin.audiobridge"),
        JanusLink::Events {
            [this] {
                waitingFor_ = QStringLiteral("the room to let the voice in");
                QJsonObject join { { QStringLiteral("request"), QStringLiteral("join") },
                    { QStringLiteral("room"), route_.room }, { QStringLiteral("id"), route_.participant },
                    { QStringLiteral("display"), route_.display }, { QStringLiteral("muted"), muted_ },
                    { QStringLiteral("prebuffer"), route_.prebuffer } };
                if (!route_.pin.isEmpty())
                    join.insert(QStringLiteral("pin"), route_.pin);
                if (!route_.token.isEmpty())
                    join.insert(QStringLiteral("token"), route_.token);
                link_->message(join);
            },
            [this](const QJsonObject& data, const QJsonObject& jsep) { onPluginEvent(data, jsep); },
            [this](const QString& why) { fail(why); },
        },
        route_.token);
}

JanusVoiceSession::~JanusVoiceSession()
{
    feed_.reset();
    // The pipeline stops first: nothing writes to the speaker file after.
    peer_.reset();
    link_.reset();
}

bool JanusVoiceSession::buildPipeline(QString* why)
{
    peer_ = std::make_unique<WebRtcPeer>(WebRtcPeer::Events {
        [this](const QJsonObject& candidate) {
            if (link_)
                link_->trickle(candidate);
        },
        [this] {
            if (joined_ || failed_)
                return;
            joined_ = true;
            waiting_.stop();
            if (listener_.joined)
                listener_.joined();
        },
        [this](const QString& why) { fail(why); },
        [this](const QString& sdp) {
            waitingFor_ = QStringLiteral("the media server's answer");
            if (link_)
                link_->message(
                    { { QStringLiteral("request"), QStringLiteral("configure") }, { QStringLiteral("muted"), muted_ } },
                    { { QStringLiteral("type"), QStringLiteral("offer") }, { QStringLiteral("sdp"), sdp } });
        },
        [this](GstPad* pad) { onReceivedPad(pad); },
        [this](GstObject* source, const QString& text) { return onError(source, text); },
    });
    const QByteArray description
        = QStringLiteral("webrtcbin name=rtc bundle-policy=max-bundle latency=%1 "
                         "appsrc name=mic is-live=true format=time ! audioconvert ! audioresample "
                         "! audio/x-raw,rate=%2,channels=%3 ! opusenc name=enc ! rtpopuspay name=pay pt=111 ! "
                         "application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=%2 ! rtc.")
              .arg(kJitterMs)
              .arg(kRate)
              .arg(kChannels)
              .toUtf8();
    if (!peer_->build(description,
            { "webrtcbin", "nicesrc", "opusenc", "opusdec", "rtpopuspay", "rtpopusdepay", "appsrc", "appsink",
                "audioconvert", "audioresample" },
            why))
        return false;
    peer_->sendWithoutHold();
    addAudioLevels();

    feed_ = std::make_unique<MicrophoneFeed>(peer_->element("mic"), devices_.microphoneFile, [this](double level) {
        peer_->post([this, level] {
            if (listener_.level)
                listener_.level(level);
        });
    });
    if (!feed_->hasInput())
        Log::warn(QStringLiteral("[ConferaMeet] the voice sends silence: ") + feed_->problem());

    if (!devices_.speakerFile.isEmpty()) {
        speaker_ = ::media::SpeakerFile::open(devices_.speakerFile, kRate, kChannels);
        canPlay_ = speaker_ != nullptr;
        if (!canPlay_)
            Log::warn(QStringLiteral("[ConferaMeet] cannot play sound: the speaker file %1 cannot be written")
                    .arg(devices_.speakerFile));
    } else {
        canPlay_ = deviceOpens("autoaudiosink");
        if (!canPlay_)
            Log::warn(QStringLiteral("[ConferaMeet] cannot play sound: there is no sound output and no speaker file"));
    }

    return true;
}

void JanusVoiceSession::addAudioLevels()
{
    // The bridge tells who is talking from the level each packet carries
    // (RFC 6464): measured on the sound before the encoder, carried on the
    // encoded buffer to the payloader's extension.
    GstRTPHeaderExtension* extension
        = gst_rtp_header_extension_create_from_uri("urn:ietf:params:rtp-hdrext:ssrc-audio-level");
    if (!extension) {
        Log::warn(QStringLiteral("[ConferaMeet] the voice carries no audio levels"));
        return;
    }
    gst_rtp_header_extension_set_id(extension, 1);
    GstElement* pay = peer_->element("pay");
    g_signal_emit_by_name(pay, "add-extension", extension);
    gst_object_unref(extension);
    GstElement* enc = peer_->element("enc");
    GstPad* raw = gst_element_get_static_pad(enc, "sink");
    gst_pad_add_probe(
        raw, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo* info, gpointer self) -> GstPadProbeReturn {
            GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
            GstMapInfo map;
            if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                const double level
                    = MicrophoneFeed::levelOf(reinterpret_cast<const char*>(map.data), qsizetype(map.size)) / 2;
                gst_buffer_unmap(buffer, &map);
                const double dbov = level > 0 ? -20 * std::log10(level) : 127;
                static_cast<JanusVoiceSession*>(self)->dbov_ = int(std::clamp(dbov, 0.0, 127.0));
            }
            return GST_PAD_PROBE_OK;
        },
        this, nullptr);
    gst_object_unref(raw);
    GstPad* encoded = gst_element_get_static_pad(pay, "sink");
    gst_pad_add_probe(
        encoded, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo* info, gpointer self) -> GstPadProbeReturn {
            const int dbov = static_cast<JanusVoiceSession*>(self)->dbov_;
            GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
            gst_buffer_add_audio_level_meta(buffer, guint8(dbov), dbov < 127);
            GST_PAD_PROBE_INFO_DATA(info) = buffer;
            return GST_PAD_PROBE_OK;
        },
        this, nullptr);
    gst_object_unref(encoded);
}

void JanusVoiceSession::onPluginEvent(const QJsonObject& data, const QJsonObject& jsep)
{
    const QString kind = jsonText(data, "audiobridge");
    if (data.contains(QLatin1String("error_code"))) {
        fail(QStringLiteral("the room refused: ") + jsonText(data, "error"));
        return;
    }
    if (data.contains(QLatin1String("kicked"))
        && data.value(QLatin1String("kicked")).toInteger() == route_.participant) {
        forGood_ = true;
        fail(QStringLiteral("removed from the room"));
        return;
    }
    if (kind == QLatin1String("joined") && !inRoom_
        && data.value(QLatin1String("id")).toInteger() == route_.participant) {
        inRoom_ = true;
        // In the room: the pipeline starts and offers.
        waitingFor_ = QStringLiteral("our offer (the connection's key)");
        if (!peer_->play()) {
            fail(QStringLiteral("the voice pipeline does not start"));
            return;
        }
        updateMicrophone();
    } else if (kind == QLatin1String("talking") || kind == QLatin1String("stopped-talking")) {
        if (listener_.talking)
            listener_.talking(data.value(QLatin1String("id")).toInteger(), kind == QLatin1String("talking"));
    } else if (listener_.talking) {
        // A participant muted or gone sends nothing more, so the room never
        // says it stopped talking: it has.
        for (const QJsonValue& p : data.value(QLatin1String("participants")).toArray())
            if (p.toObject().value(QLatin1String("muted")).toBool())
                listener_.talking(p.toObject().value(QLatin1String("id")).toInteger(), false);
        for (const char* key : { "leaving", "kicked" })
            if (data.contains(QLatin1String(key)))
                listener_.talking(data.value(QLatin1String(key)).toInteger(), false);
    }
    if (jsonText(jsep, "type") == QLatin1String("answer")) {
        waitingFor_ = QStringLiteral("the connection to the media server");
        peer_->setAnswer(jsonText(jsep, "sdp"));
    }
}

void JanusVoiceSession::onReceivedPad(GstPad* pad)
{
    // The room's mix: decoded to 16-bit PCM at the room's rate.
    const QByteArray description
        = QStringLiteral("rtpopusdepay ! opusdec plc=true ! audioconvert ! audioresample ! "
                         "audio/x-raw,format=S16LE,layout=interleaved,rate=%1,channels=%2 ! %3")
              .arg(kRate)
              .arg(kChannels)
              .arg(speaker_      ? QStringLiteral("appsink name=speaker sync=false")
                      : canPlay_ ? QStringLiteral("autoaudiosink")
                                 : QStringLiteral("fakesink sync=false"))
              .toUtf8();
    const auto prepare = [this](GstElement* branch) {
        output_ = branch;
        if (!speaker_)
            return;
        GstElement* sink = gst_bin_get_by_name(GST_BIN(branch), "speaker");
        GstAppSinkCallbacks callbacks {};
        callbacks.new_sample = [](GstAppSink* appsink, gpointer self) -> GstFlowReturn {
            auto* session = static_cast<JanusVoiceSession*>(self);
            GstSample* sample = gst_app_sink_pull_sample(appsink);
            if (!sample)
                return GST_FLOW_OK;
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            GstMapInfo map;
            if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                std::lock_guard<std::mutex> lock(session->speakerLock_);
                session->speaker_->write(
                    QByteArray::fromRawData(reinterpret_cast<const char*>(map.data), qsizetype(map.size)));
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        };
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
    };
    QString why;
    if (!peer_->linkBranch(pad, description, prepare, &why))
        peer_->post([this, why] { fail(QStringLiteral("the room's sound cannot be played: ") + why); });
}

bool JanusVoiceSession::onError(GstObject* source, const QString& text)
{
    GstElement* output = output_;
    if (!output || !source || !gst_object_has_as_ancestor(source, GST_OBJECT(output)))
        return false;
    // The sound output failed: the voice still goes out.
    peer_->post([this, text] {
        if (!canPlay_)
            return;
        canPlay_ = false;
        Log::warn(QStringLiteral("[ConferaMeet] cannot play sound: ") + text);
    });
    return true;
}

void JanusVoiceSession::setMuted(bool muted)
{
    if (muted == muted_)
        return;
    muted_ = muted;
    if (link_ && inRoom_)
        link_->message(
            { { QStringLiteral("request"), QStringLiteral("configure") }, { QStringLiteral("muted"), muted } });
    updateMicrophone();
}

bool JanusVoiceSession::isMicrophoneOpen() const
{
    return feed_ && feed_->isRunning();
}

void JanusVoiceSession::updateMicrophone()
{
    if (!feed_)
        return;
    if (inRoom_ && !muted_ && !failed_)
        feed_->start();
    else
        feed_->stop();
}

void JanusVoiceSession::fail(const QString& why)
{
    if (failed_)
        return;
    failed_ = true;
    joined_ = false;
    waiting_.stop();
    updateMicrophone();
    Log::warn(QStringLiteral("[ConferaMeet] voice: ") + why);
    // Told later, so that the listener may drop the session.
    peer_->post([this, why] {
        if (listener_.failed)
            listener_.failed(why);
    });
}

} // namespace conference::media
