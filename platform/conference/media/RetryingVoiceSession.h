#pragma once
// A voice that comes back by itself: when the media server is gone or refuses
// it (the connection lost, the room refused, the media stopped), the voice is
// joined again after a pause (RejoinPause), which starts over once the room
// hears it again. A voice that ended for good (it cannot be made, or the room
// removed it) is told as failed instead. Main thread only.
#include "Rejoiner.h"
#include "conference/ConferenceMedia.h"

#include <functional>
#include <memory>

namespace conference::media {

class RetryingVoiceSession : public VoiceSession {
public:
    using Make = std::function<std::unique_ptr<VoiceSession>(const VoiceRoute&, Listener)>;
    using Broken = Rejoiner<VoiceSession>::Broken;

    RetryingVoiceSession(const VoiceRoute& route, Listener listener, Make make, Broken broken);

    void setMuted(bool muted) override;
    bool isJoined() const override { return voice_.current() && voice_.current()->isJoined(); }
    bool isMicrophoneOpen() const override { return voice_.current() && voice_.current()->isMicrophoneOpen(); }
    bool canPlaySound() const override { return voice_.current() && voice_.current()->canPlaySound(); }

private:
    VoiceRoute route_; // as it is now: a voice joined again keeps the mute
    Rejoiner<VoiceSession> voice_;
};

} // namespace conference::media
