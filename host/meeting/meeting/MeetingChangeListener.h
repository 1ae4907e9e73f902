#pragma once
// Told by MeetingAPIManager, on the main thread, that its meeting cache
// changed. A listener leaves every manager it was added to when it is
// destroyed, so a manager never calls a listener that is gone.
#include <QList>
#include <memory>

class MeetingChangeListener {
public:
    MeetingChangeListener() = default;
    MeetingChangeListener(const MeetingChangeListener&) = delete;
    MeetingChangeListener& operator=(const MeetingChangeListener&) = delete;
    virtual ~MeetingChangeListener();

    virtual void onMeetingListChanged() = 0;

private:
    friend class MeetingAPIManager;
    struct Registration;
    // The managers this listener is registered with (their shared state).
    QList<std::weak_ptr<Registration>> registrations_;
};
