#include "VoiceRoomPageHooks.h"

#include "VoiceRoomPanels.h"

namespace voiceroom {

VoiceRoomPageHooks& defaultVoiceRoomPageHooks()
{
    static VoiceRoomPageHooks hooks = [] {
        VoiceRoomPageHooks panels;
        installVoiceRoomPanels(panels);
        return panels;
    }();
    return hooks;
}

} // namespace voiceroom
