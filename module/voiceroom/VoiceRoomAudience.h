#pragma once
// What the room asks of the shared audience player: a listener hears the
// room through its HLS stream, and the room tears that playback down, rebuilds
// it or asks it to re-initialise after the network came back.
#include <QCoroTask>

namespace voiceroom {

class VoiceRoomAudience {
public:
    virtual ~VoiceRoomAudience() = default;
    // Tears the shared playback down and installs a fresh player.
    virtual QCoro::Task<void> destroySharedPlayback(bool clearSource) = 0;
    // Asks the current owner of the playback to rebuild it.
    virtual QCoro::Task<void> forceReinitFromNetworkRecovery() = 0;
    // The room is being left: the playback restarts nothing any more.
    virtual void markExiting() { }
};

} // namespace voiceroom
