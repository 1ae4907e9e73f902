#include "VoiceRoomPanels.h"

#include "VoiceRoomAudioPlayback.h"
#include "VoiceRoomBackground.h"
#include "VoiceRoomBackgroundPicker.h"
#include "VoiceRoomBgmSheet.h"
#include "VoiceRoomChatView.h"
#include "VoiceRoomGiftOverlay.h"
#include "VoiceRoomGiftPanel.h"
#include "VoiceRoomListeners.h"
#include "VoiceRoomPage.h"
#include "VoiceRoomPlayerDelay.h"
#include "VoiceRoomPlayerRecovery.h"
#include "VoiceRoomRecharge.h"

namespace voiceroom {
namespace {

// The listener's player slot: measures how far the stream runs behind the
// room once its address is known (once per player), and recovers from
// audio interruptions.
class ListeningDelayProbe : public QWidget {
public:
    ListeningDelayProbe(VoiceRoomPageState* state, QWidget* parent)
        : QWidget(parent)
        , state_(state)
    {
        setObjectName(QStringLiteral("voiceRoomPlayer.delayProbe"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(state, &VoiceRoomPageState::changed, this, [this] { measure(); });
        // Interruptions reported by the host end in a restart or a rebuild.
        auto* recovery = new VoiceRoomPlayerRecovery(state, {}, this);
        if (auto* shared = dynamic_cast<VoiceRoomAudioPlayback*>(state->audience()))
            recovery->setSharedPlayback(shared);
        connect(state, &VoiceRoomPageState::audienceInterruption, recovery,
            [recovery](bool ended, bool resume) { recovery->onInterruption(ended, resume); });
        measure();
    }

private:
    void measure()
    {
        if (!state_ || state_->_hlsDelayMeasured || !state_->_isListener())
            return;
        QString url = state_->_snapshot ? state_->_snapshot->hlsStreamUrl.value_or(QString()).trimmed() : QString();
        if (url.isEmpty())
            url = state_->_hlsUrl.value_or(QString()).trimmed();
        if (!url.isEmpty())
            measureHlsDelayFromM3u8(state_, url);
    }

    QPointer<VoiceRoomPageState> state_;
};

} // namespace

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
        = [](VoiceRoomPage& page, QWidget* parent) { return new ListeningDelayProbe(&page.state(), parent); };
    hooks.chatComposer = [](VoiceRoomPage& page, QWidget* parent) {
        return new VoiceRoomChatComposer(voiceRoomChatOf(page.state()), parent);
    };
    hooks.giftOverlay = [](VoiceRoomPage& page, QWidget* parent) {
        return new VoiceRoomGiftOverlay(&page.state().giftOverlayController(), parent);
    };
}

} // namespace voiceroom
