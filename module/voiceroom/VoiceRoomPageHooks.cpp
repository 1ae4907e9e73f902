#include "VoiceRoomPageHooks.h"

namespace voiceroom {

VoiceRoomPageHooks& defaultVoiceRoomPageHooks()
{
    static VoiceRoomPageHooks hooks;
    return hooks;
}

} // namespace voiceroom
