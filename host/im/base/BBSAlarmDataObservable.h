#pragma once
// A single recent-chat row (the forum entry of the recent-chats list) with at
// most one observer, called at once on the calling thread with (null, row).
#include "im/base/AlarmDto.h"
#include "im/base/ObserverCallback.h"

#include <memory>

class BBSAlarmDataObservable {
public:
    // Makes the row on first use, fills it and notifies.
    void setData(
        const QString& title, const QString& msg, const QDateTime& date, const QString& fid, const QString& flagNum);
    // The row's unread count; 0 when no row is held.
    int getFlagNum() const;
    // Sets the count to "0" and notifies; nothing when no row is held.
    void resetFlagNum();
    void notifyObserver();

    std::shared_ptr<AlarmDto> data() const { return data_; }
    void setData(std::shared_ptr<AlarmDto> data) { data_ = std::move(data); }
    ObserverCallback observer() const { return observer_; }
    // A null callable removes the observer.
    void setObserver(ObserverCallback observer) { observer_ = std::move(observer); }

private:
    std::shared_ptr<AlarmDto> data_;
    ObserverCallback observer_;
};
