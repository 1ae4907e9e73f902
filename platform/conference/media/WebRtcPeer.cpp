// webrtcbin's library headers are marked unstable; their API has held since 1.16.
#define GST_USE_UNSTABLE_API
#include "WebRtcPeer.h"

#include "os/Config.h"
#include "os/Log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>
#include <mutex>
#include <thread>
#include <utility>

namespace conference::media {

namespace {

QString sdpText(const GstWebRTCSessionDescription* description)
{
    gchar* text = gst_sdp_message_as_text(description->sdp);
    const QString sdp = QString::fromUtf8(text);
    g_free(text);
    return sdp;
}

// A promise that tells whether webrtcbin took what it was given.
GstPromise* checkedPromise(WebRtcPeer* peer, void (*done)(WebRtcPeer*, bool ok))
{
    struct Call {
        WebRtcPeer* peer;
        void (*done)(WebRtcPeer*, bool);
    };
    return gst_promise_new_with_change_func(
        [](GstPromise* p, gpointer data) {
            const auto* call = static_cast<Call*>(data);
            const GstStructure* reply = gst_promise_get_reply(p);
            const bool ok = gst_promise_wait(p) == GST_PROMISE_RESULT_REPLIED
                && !(reply && gst_structure_has_field(reply, "error"));
            gst_promise_unref(p);
            call->done(call->peer, ok);
        },
        new Call { peer, done }, [](gpointer data) { delete static_cast<Call*>(data); });
}

void releaseHold(GstElement* element)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory && g_str_equal(GST_OBJECT_NAME(factory), "clocksync"))
        g_object_set(element, "sync", FALSE, nullptr);
}

} // namespace

void prepareConnectionKey()
{
    // The DTLS element makes the process's certificate as it is made itself,
    // and keeps it for every one after. How long that took is told, since
    // every first offer waits for it.
    static std::once_flag once;
    std::call_once(once, [] {
        Log::info(QStringLiteral("[ConferaMeet] making the connections' key"));
        // OpenSSL, which makes the key, cleans up as the process exits: a
        // program that ends while the key is being made waits for it as its
        // application object goes, before the clean-up pulls the key's state
        // from under it.
        struct Maker {
            std::thread thread;
            void wait()
            {
                if (thread.joinable())
                    thread.join();
            }
            ~Maker() { wait(); }
        };
        static Maker maker;
        maker.thread = std::thread([] {
            QElapsedTimer made;
            made.start();
            GstElement* dtls = gst_element_factory_make("dtlsdec", nullptr);
            if (!dtls) {
                Log::warn(QStringLiteral("[ConferaMeet] the connections' key cannot be made: "
                                         "GStreamer's dtlsdec is not installed"));
                return;
            }
            gst_object_unref(dtls);
            Log::info(QStringLiteral("[ConferaMeet] the connections' key is ready after %1 ms").arg(made.elapsed()));
        });
        qAddPostRoutine([] { maker.wait(); });
    });
}

namespace {

// The local addresses the media may use; empty: all of them.
QStringList iceAddresses()
{
    const QVariant value = Config::instance().value(QStringLiteral("media.iceAddresses"));
    QStringList addresses = value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList
        ? value.toStringList()
        : value.toString().split(QLatin1Char(','));
    for (QString& a : addresses)
        a = a.trimmed();
    addresses.removeAll(QString());
    return addresses;
}

} // namespace

void keepIceLocal(GstElement* webrtc)
{
    GObject* ice = nullptr;
    g_object_get(webrtc, "ice-agent", &ice, nullptr);
    if (!ice)
        return;
    GObject* agent = nullptr;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent"))
        g_object_get(ice, "agent", &agent, nullptr);
    if (agent) {
        g_object_set(agent, "upnp", FALSE, nullptr);
        g_object_unref(agent);
    }
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "ice-tcp"))
        g_object_set(ice, "ice-tcp", FALSE, nullptr);
    // Named addresses only, when some are: the agent gathers on no other.
    for (const QString& address : iceAddresses()) {
        gboolean added = FALSE;
        if (g_signal_lookup("add-local-ip-address", G_OBJECT_TYPE(ice)))
            g_signal_emit_by_name(ice, "add-local-ip-address", address.toUtf8().constData(), &added);
        if (!added)
            qWarning("conference media: cannot limit ICE to %s", qPrintable(address));
    }
    g_object_unref(ice);
}

WebRtcPeer::WebRtcPeer(Events events)
    : events_(std::move(events))
{
}

WebRtcPeer::~WebRtcPeer()
{
    atExit_.reset();
    release();
}

void WebRtcPeer::release()
{
    if (!pipeline_)
        return;
    // Back to NULL joins the streaming threads: nothing calls in after this.
    // The last reference takes webrtcbin's own threads (its ICE agent's) with it.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(pipeline_);
    pipeline_ = nullptr;
    webrtc_ = nullptr;
}

void WebRtcPeer::post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(&context_, std::move(fn), Qt::QueuedConnection);
}

GstElement* WebRtcPeer::element(const char* name) const
{
    GstElement* e = pipeline_ ? gst_bin_get_by_name(GST_BIN(pipeline_), name) : nullptr;
    if (e)
        gst_object_unref(e); // the bin keeps it
    return e;
}

bool WebRtcPeer::build(const QByteArray& description, std::initializer_list<const char*> elements, QString* why)
{
    for (const char* name : elements) {
        GstElementFactory* factory = gst_element_factory_find(name);
        if (!factory) {
            *why = QStringLiteral("GStreamer's %1 is not installed (scripts/install-deps installs it)")
                       .arg(QLatin1String(name));
            return false;
        }
        gst_object_unref(factory);
    }
    GError* error = nullptr;
    pipeline_ = gst_parse_launch(description.constData(), &error);
    if (error) {
        *why = QStringLiteral("the media pipeline cannot be made: ") + QString::fromUtf8(error->message);
        g_error_free(error);
        return false;
    }
    if (!GST_IS_PIPELINE(pipeline_)) {
        // A description of one element (webrtcbin alone, for a peer that only
        // receives) gives that element: it goes into a pipeline of its own.
        GstElement* only = pipeline_;
        pipeline_ = gst_pipeline_new(nullptr);
        gst_bin_add(GST_BIN(pipeline_), only);
    }
    webrtc_ = element("rtc");
    keepIceLocal(webrtc_);

    if (events_.offer)
        g_signal_connect(webrtc_, "on-negotiation-needed", G_CALLBACK(+[](GstElement* rtc, gpointer self) {
            GstPromise* promise = gst_promise_new_with_change_func(
                [](GstPromise* p, gpointer s) { static_cast<WebRtcPeer*>(s)->onOfferCreated(p); }, self, nullptr);
            g_signal_emit_by_name(rtc, "create-offer", nullptr, promise);
        }),
            this);
    const auto onCandidate = +[](GstElement*, guint line, gchar* candidate, gpointer self) {
        auto* peer = static_cast<WebRtcPeer*>(self);
        const QJsonObject c { { QStringLiteral("candidate"), QString::fromUtf8(candidate) },
            { QStringLiteral("sdpMLineIndex"), int(line) } };
        peer->post([peer, c] {
            if (peer->events_.candidate)
                peer->events_.candidate(c);
        });
    };
    g_signal_connect(webrtc_, "on-ice-candidate", G_CALLBACK(onCandidate), this);
    g_signal_connect(webrtc_, "notify::ice-gathering-state",
        G_CALLBACK(+[](GstElement* rtc, GParamSpec*, gpointer self) {
            GstWebRTCICEGatheringState state;
            g_object_get(rtc, "ice-gathering-state", &state, nullptr);
            if (state != GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE)
                return;
            auto* peer = static_cast<WebRtcPeer*>(self);
            peer->post([peer] {
                if (peer->events_.candidate)
                    peer->events_.candidate({ { QStringLiteral("completed"), true } });
            });
        }),
        this);
    g_signal_connect(webrtc_, "notify::ice-connection-state",
        G_CALLBACK(+[](GstElement* rtc, GParamSpec*, gpointer self) {
            GstWebRTCICEConnectionState state;
            g_object_get(rtc, "ice-connection-state", &state, nullptr);
            auto* peer = static_cast<WebRtcPeer*>(self);
            if (state == GST_WEBRTC_ICE_CONNECTION_STATE_CONNECTED
                || state == GST_WEBRTC_ICE_CONNECTION_STATE_COMPLETED)
                peer->post([peer] {
                    if (peer->connected_ || peer->failed_)
                        return;
                    peer->connected_ = true;
                    if (peer->events_.connected)
                        peer->events_.connected();
                });
            else if (state == GST_WEBRTC_ICE_CONNECTION_STATE_FAILED)
                peer->post([peer] { peer->fail(QStringLiteral("no connection to the media server")); });
        }),
        this);
    g_signal_connect(webrtc_, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer self) {
        auto* peer = static_cast<WebRtcPeer*>(self);
        if (GST_PAD_DIRECTION(pad) == GST_PAD_SRC && peer->events_.pad)
            peer->events_.pad(pad);
    }),
        this);

    // A call still open as the program ends stops before it does.
    atExit_ = std::make_unique<StopAtExit>([this] { release(); });
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer self) -> GstBusSyncReply {
            if (takeStreamThread(message)) {
                gst_message_unref(message);
                return GST_BUS_DROP;
            }
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                GError* error = nullptr;
                gst_message_parse_error(message, &error, nullptr);
                const QString text = QString::fromUtf8(error ? error->message : "unknown error");
                if (error)
                    g_error_free(error);
                auto* peer = static_cast<WebRtcPeer*>(self);
                if (!peer->events_.error || !peer->events_.error(GST_MESSAGE_SRC(message), text))
                    peer->post([peer, text] { peer->fail(QStringLiteral("the media stopped: ") + text); });
            }
            gst_message_unref(message);
            return GST_BUS_DROP;
        },
        this, nullptr);
    gst_object_unref(bus);
    return true;
}

bool WebRtcPeer::play()
{
    return pipeline_ && gst_element_set_state(pipeline_, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void WebRtcPeer::sendWithoutHold()
{
    // The hold is a clocksync element in each outgoing stream, made as the
    // streams and their transports are: those made later are caught as they come.
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(webrtc_));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        releaseHold(GST_ELEMENT(g_value_get_object(&item)));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    g_signal_connect(webrtc_, "deep-element-added",
        G_CALLBACK(+[](GstBin*, GstBin*, GstElement* element, gpointer) { releaseHold(element); }), nullptr);
}

bool WebRtcPeer::linkBranch(
    GstPad* pad, const QByteArray& description, const std::function<void(GstElement*)>& prepare, QString* why)
{
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(description.constData(), TRUE, &error);
    if (error) {
        *why = QString::fromUtf8(error->message);
        g_error_free(error);
        return false;
    }
    if (prepare)
        prepare(bin);
    gst_bin_add(GST_BIN(pipeline_), bin);
    GstPad* in = gst_element_get_static_pad(bin, "sink");
    const bool linked = gst_pad_link(pad, in) == GST_PAD_LINK_OK;
    gst_object_unref(in);
    gst_element_sync_state_with_parent(bin);
    if (!linked)
        *why = QStringLiteral("the stream does not fit its branch");
    return linked;
}

void WebRtcPeer::onOfferCreated(GstPromise* promise)
{
    // The reply lives in the promise: keep the promise until the offer is copied.
    const GstStructure* reply
        = gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED ? gst_promise_get_reply(promise) : nullptr;
    GstWebRTCSessionDescription* offer = nullptr;
    if (reply)
        gst_structure_get(reply, "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr);
    gst_promise_unref(promise);
    if (!offer) {
        post([this] { fail(QStringLiteral("no offer could be made")); });
        return;
    }
    const QString sdp = sdpText(offer);
    post([this, sdp] {
        localSet_ = false;
        if (events_.offer)
            events_.offer(sdp);
    });
    // Setting the offer runs on webrtcbin's own thread; the answer is set only
    // after it, or webrtcbin refuses it for want of an offer.
    g_signal_emit_by_name(webrtc_, "set-local-description", offer, checkedPromise(this, [](WebRtcPeer* peer, bool ok) {
        peer->post([peer, ok] {
            if (!ok) {
                peer->fail(QStringLiteral("our offer was refused"));
                return;
            }
            peer->localSet_ = true;
            if (!peer->pendingAnswer_.isEmpty())
                peer->setAnswer(std::exchange(peer->pendingAnswer_, QString()));
        });
    }));
    gst_webrtc_session_description_free(offer);
}

void WebRtcPeer::setAnswer(const QString& sdp)
{
    if (!localSet_) {
        pendingAnswer_ = sdp;
        return;
    }
    GstSDPMessage* message = nullptr;
    if (gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &message) != GST_SDP_OK) {
        fail(QStringLiteral("the media server's answer cannot be read"));
        return;
    }
    GstWebRTCSessionDescription* answer = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_ANSWER, message);
    g_signal_emit_by_name(
        webrtc_, "set-remote-description", answer, checkedPromise(this, [](WebRtcPeer* peer, bool ok) {
            if (!ok)
                peer->post([peer] { peer->fail(QStringLiteral("the media server's answer was refused")); });
        }));
    gst_webrtc_session_description_free(answer);
}

void WebRtcPeer::takeOffer(const QString& sdp, std::function<void(const QString&)> answered)
{
    GstSDPMessage* message = nullptr;
    if (gst_sdp_message_new_from_text(sdp.toUtf8().constData(), &message) != GST_SDP_OK) {
        fail(QStringLiteral("the media server's offer cannot be read"));
        return;
    }
    answered_ = std::move(answered);
    GstWebRTCSessionDescription* offer = gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_OFFER, message);
    g_signal_emit_by_name(webrtc_, "set-remote-description", offer, checkedPromise(this, [](WebRtcPeer* peer, bool ok) {
        if (!ok) {
            peer->post([peer] { peer->fail(QStringLiteral("the media server's offer was refused")); });
            return;
        }
        GstPromise* promise = gst_promise_new_with_change_func(
            [](GstPromise* p, gpointer s) { static_cast<WebRtcPeer*>(s)->onAnswerCreated(p); }, peer, nullptr);
        g_signal_emit_by_name(peer->webrtc_, "create-answer", nullptr, promise);
    }));
    gst_webrtc_session_description_free(offer);
}

void WebRtcPeer::onAnswerCreated(GstPromise* promise)
{
    const GstStructure* reply
        = gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED ? gst_promise_get_reply(promise) : nullptr;
    GstWebRTCSessionDescription* answer = nullptr;
    if (reply)
        gst_structure_get(reply, "answer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &answer, nullptr);
    gst_promise_unref(promise);
    if (!answer) {
        post([this] { fail(QStringLiteral("no answer could be made")); });
        return;
    }
    const QString sdp = sdpText(answer);
    g_signal_emit_by_name(webrtc_, "set-local-description", answer, checkedPromise(this, [](WebRtcPeer* peer, bool ok) {
        if (!ok)
            peer->post([peer] { peer->fail(QStringLiteral("our answer was refused")); });
    }));
    gst_webrtc_session_description_free(answer);
    post([this, sdp] {
        if (answered_)
            answered_(sdp);
    });
}

void WebRtcPeer::fail(const QString& why)
{
    if (failed_)
        return;
    failed_ = true;
    connected_ = false;
    // Told later, so that the owner may drop the peer.
    post([this, why] {
        if (events_.failed)
            events_.failed(why);
    });
}

} // namespace conference::media
