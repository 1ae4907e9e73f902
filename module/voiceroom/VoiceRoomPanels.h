#pragma once
// Fills the room screen's slots with the chat, listener sheet, music,
// backgrounds, the listening player, gifts and coins.
#include "VoiceRoomPageHooks.h"

namespace voiceroom {

class VoiceRoomChat;
class VoiceRoomPageState;

void installVoiceRoomPanels(VoiceRoomPageHooks& hooks);
// The room's one chat state, made on first use.
VoiceRoomChat* voiceRoomChatOf(VoiceRoomPageState& state);

} // namespace voiceroom
