#pragma once
// Where the room's other panels plug into the room screen. The screen owns
// the frame (header, seats, bottom bar, request panel, stopped card); the
// chat, listener sheet, music, backgrounds, listening player, gifts and coins
// are widgets of their own that the screen asks for through these slots.
//
// Actions are started by the screen's own buttons (the chat field, the
// listener chip, the gift button, the host sheet's music and background
// entries); layers are made once when the screen is built, stacked from the
// bottom up in the order below, and sized to the screen (the player bar is an
// invisible 1 x 1 box, made only for a listener of a live room). An empty
// slot leaves its button inert and its layer out.
#include <QPointer>
#include <functional>

class QWidget;

namespace voiceroom {

class VoiceRoomPage;
class VoiceRoomPageState;

struct VoiceRoomPageHooks {
    using Action = std::function<void(VoiceRoomPage& page)>;
    using Layer = std::function<QWidget*(VoiceRoomPage& page, QWidget* parent)>;

    // Bottom bar and sheets.
    Action openChatComposer; // the chat field was tapped
    Action openListeners; // the listener chip was tapped
    Action openBgm; // host sheet: "播放音乐" / "背景音乐 (播放中)"
    Action openBackgrounds; // host sheet: "更换背景"
    Action openGiftPanel; // the gift button
    Action openRecharge; // the coin sheet (from the gift panel)

    // The music icon in the header, before the status chip.
    Layer musicIcon;

    // Layers, bottom up.
    Layer backgroundLayer; // under everything: colour, preset animation or image
    Layer chatOverlay; // along the bottom of the body, over the seats
    Layer systemNotices; // floating notices over the chat
    Layer playerBar; // the listener's sound-only player
    Layer chatComposer; // over the page while the composer is open
    Layer giftOverlay; // on top of everything
};

// The slots every new room screen starts with; features fill them once at
// start-up, a test may replace them for one screen.
VoiceRoomPageHooks& defaultVoiceRoomPageHooks();

} // namespace voiceroom
