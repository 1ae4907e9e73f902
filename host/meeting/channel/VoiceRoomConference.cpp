#include "meeting/channel/VoiceRoomConference.h"

#include "meeting/conference/ConferaMeetManager.h"
#include "meeting/conference/MeetingHelper.h"
#include "os/DispatchQueue.h"

namespace VoiceRoomConference {

void release(Slot& slot)
{
    ConferaMeetManager* manager = slot;
    slot = nullptr;
    if (!manager)
        return;
    manager->setDelegate(nullptr);
    manager->cleanup();
    manager->deleteLater();
}

ConferaMeetManager* join(Slot& slot, QObject* owner, ConferaMeetEventDelegate* delegate, bool offScreen,
    ViewController* presenter, const QString& roomId, bool isHost)
{
    release(slot);
    auto* manager = new ConferaMeetManager(owner);
    manager->setDelegate(delegate);
    manager->voiceRoomMode = offScreen;
    slot = manager;
    MeetingHelper::joinVoiceRoomWithManager(manager, presenter, roomId, isHost);
    return manager;
}

void releaseLater(QObject* owner, Slot& slot, qint64 delayMs, std::function<void()> then)
{
    QPointer<QObject> guard(owner);
    QPointer<ConferaMeetManager> ended = slot;
    Slot* held = &slot;
    DispatchQueue::main().async([guard, held, ended, delayMs, then] {
        DispatchQueue::main().after(delayMs, [guard, held, ended, then] {
            if (!guard)
                return;
            if (ended && *held == ended)
                release(*held);
            if (then)
                then();
        });
    });
}

} // namespace VoiceRoomConference
