#pragma once
// The schedule sheet (name, start time, duration, meeting type, public board,
// invitees) with its date-time picker and friend picker. The sheet closes
// with true once the user asked to create the meeting; its form() then holds
// what to send (the page sends it after the sheet has closed). Widgets are
// named "scheduleSheet.*", "dateTimePicker.*" and "friendPicker.*".
#include "meeting/MeetingCreate.h"
#include "meeting/MeetingJoinSheets.h"

#include <QCoroTask>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;
class QBoxLayout;
class QVBoxLayout;

namespace meeting {

// Yields the friends of the host's "getFriends"; none when the call fails,
// which is not the same as having no friends.
using FriendsLoader = std::function<QCoro::Task<std::optional<QList<InviteeFriend>>>()>;

class ScheduleSheet : public MeetingPanel {
public:
    // Opens on `form`; `created` receives the form when the user taps create.
    ScheduleSheet(ScheduleForm form, FriendsLoader friends, std::shared_ptr<std::optional<ScheduleForm>> created,
        QWidget* context);
    const ScheduleForm& form() const { return form_; }

    QCoro::Task<void> pickStartTime();
    QCoro::Task<void> pickInvitees();

private:
    void create();
    void refresh();

    ScheduleForm form_;
    FriendsLoader friends_;
    std::shared_ptr<std::optional<ScheduleForm>> created_;
    QLineEdit* name_;
    QLabel* startText_;
    QList<QPushButton*> durationChips_;
    QList<TapArea*> typeCards_;
    MeetingSwitch* publicSwitch_;
    TapArea* inviteRow_;
    QBoxLayout* inviteChips_;
};

// The sheet opens on `values` when given (a form the server did not take), else fresh.
QCoro::Task<std::optional<ScheduleForm>> showCreateMeetingSheet(
    QWidget* context, FriendsLoader friends, std::optional<ScheduleForm> values = std::nullopt);

// The date-time wheel: the new start, or none when cancelled or not turned.
QCoro::Task<std::optional<qint64>> showDateTimePicker(QWidget* context, qint64 startMs);

// The friend picker over the sheet's invitees: the new invitees, or none when cancelled.
QCoro::Task<std::optional<QList<InviteeFriend>>> showFriendPicker(
    QWidget* context, QList<InviteeFriend> friends, QList<InviteeFriend> invitees);

} // namespace meeting
