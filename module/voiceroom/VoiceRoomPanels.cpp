#include "VoiceRoomPanels.h"

#include "VoiceRoomBackground.h"
#include "VoiceRoomBackgroundPicker.h"
#include "VoiceRoomBgmSheet.h"
#include "VoiceRoomChatView.h"
#include "VoiceRoomGiftOverlay.h"
#include "VoiceRoomGiftPanel.h"
#include "VoiceRoomListeners.h"
#include "VoiceRoomListeningPlayer.h"
#include "VoiceRoomPage.h"
#include "VoiceRoomRecharge.h"

namespace voiceroom {

VoiceRoomChat* voiceRoomChatOf(VoiceRoomPageState& state)
{
    if (auto* chat = state.findChild<VoiceRoomChat*>(QString(), Qt::FindDirectChildrenOnly))
        return chat;
    return new VoiceRoomChat(&state, &state);
}

void installVoiceRoomPanels(VoiceRoomPageHooks& hooks)
{
    hooks.openChatComposer = [](VoiceRoomPage& page) { voiceRoomChatOf(page.state())->activateComposer(); };
    hooks.openListeners = [](VoiceRoomPage& page) { openVoiceRoomListeners(&page.state(), &page); };
    hooks.openBgm = [](VoiceRoomPage& page) { openVoiceRoomBgm(&page.state(), &page); };
    hooks.openBackgrounds = [](VoiceRoomPage& page) { openVoiceRoomBackgroundPicker(&page.state(), &page); };
    hooks.openGiftPanel = [](VoiceRoomPage& page) { openVoiceRoomGiftPanel(&page.state(), &page); };
    hooks.openRecharge = [](VoiceRoomPage& page) { openVoiceRoomRecharge(&page.state(), &page); };
    hooks.musicIcon
        = [](VoiceRoomPage& page, QWidget* parent) { return new VoiceRoomBgmStatusIcon(&page.state(), parent); };
    hooks.backgroundLayer
        = [](VoiceRoomPage& page, QWidget* parent) { return new VoiceRoomBackgroundLayer(&page.state(), parent); };
    hooks.chatOverlay
        = [](VoiceRoomPage& page, QWidget* parent) { return new VoiceRoomChatOverlay(&page.state(), parent); };
    hooks.systemNotices
        = [](VoiceRoomPage& page, QWidget* parent) { return new VoiceRoomSystemNotices(&page.state(), parent); };
    hooks.playerBar
        = [](VoiceRoomPage& page, QWidget* parent) { return new VoiceRoomListeningSlot(&page.state(), parent); };
    hooks.chatComposer = [](VoiceRoomPage& page, QWidget* parent) {
        return new VoiceRoomChatComposer(voiceRoomChatOf(page.state()), parent);
    };
    hooks.giftOverlay = [](VoiceRoomPage& page, QWidget* parent) {
        return new VoiceRoomGiftOverlay(&page.state().giftOverlayController(), parent);
    };
}

} // namespace voiceroom
