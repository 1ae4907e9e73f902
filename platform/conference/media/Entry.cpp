// The media backend's one exported function: the table of the conference's
// media, with GStreamer started and the connection key begun at the first call.
#include "JanusVideoSession.h"
#include "JanusVoiceSession.h"
#include "MediaThreads.h"
#include "RetryingVideoSession.h"
#include "RetryingVoiceSession.h"
#include "WebRtcPeer.h"
#include "conference/ConferenceMedia.h"

#include <gst/gst.h>

namespace {

class Media final : public conference::ConferenceMedia {
public:
    int version() const override { return kVersion; }
    std::unique_ptr<conference::VoiceSession> joinVoice(const conference::VoiceRoute& route,
        const conference::VoiceDevices& devices, conference::VoiceSession::Listener listener) override
    {
        using conference::media::JanusVoiceSession;
        return std::make_unique<conference::media::RetryingVoiceSession>(
            route, std::move(listener),
            [devices](const conference::VoiceRoute& r, conference::VoiceSession::Listener l) {
                return std::make_unique<JanusVoiceSession>(r, devices, std::move(l));
            },
            [](const conference::VoiceSession& s) { return static_cast<const JanusVoiceSession&>(s).endedForGood(); });
    }
    std::unique_ptr<conference::VideoSession> joinVideo(
        const conference::VideoRoute& route, bool cameraOn, conference::VideoSession::Listener listener) override
    {
        using conference::media::JanusVideoSession;
        return std::make_unique<conference::media::RetryingVideoSession>(
            route, cameraOn, std::move(listener),
            [](const conference::VideoRoute& r, bool on, conference::VideoSession::Listener l) {
                return std::make_unique<JanusVideoSession>(r, on, std::move(l));
            },
            [](const conference::VideoSession& s) { return static_cast<const JanusVideoSession&>(s).endedForGood(); });
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) conference::ConferenceMedia* tolvana_conference_media()
{
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        if (error)
            g_error_free(error);
        return nullptr;
    }
    conference::media::stopMediaAtExit();
    conference::media::prepareConnectionKey();
    static Media media;
    return &media;
}
