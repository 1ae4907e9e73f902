#pragma once
// The create flows' decisions, without widgets: the schedule form with its
// start values, the meeting types and durations offered (data/meeting-create.json),
// the friends of the invite picker and their search, the start time's text,
// and the request sent for a scheduled or quick meeting.
#include "meeting/api/MeetingApiService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace meeting {

// A friend chosen for a private meeting; the shown name is the remark name
// when the user gave one, else the nickname.
struct InviteeFriend {
    QString userId;
    QString name;
    QString avatarUrl;
    bool operator==(const InviteeFriend&) const = default;
};

struct MeetingTypeOption {
    QString type;
    QString titleKey; // catalogue keys
    QString descKey;
    QString icon;
    QString color; // a palette name
};

struct DurationOption {
    int minutes = 0;
    QString labelKey; // an AppStrings key
};

struct ScheduleForm {
    QString name;
    qint64 startMs = 0;
    int duration = 60;
    bool showToPublic = false;
    QString meetingType = QStringLiteral("interactive");
    QList<InviteeFriend> invitees;

    // A fresh sheet: an hour-long private interactive meeting one minute ahead.
    static ScheduleForm fresh(qint64 nowMs);
    // Switching the public board on drops the invitees.
    void setShowToPublic(bool on);
};

struct MeetingCreate {
    static const QList<MeetingTypeOption>& types();
    static const QList<DurationOption>& durations();

    // The friends of a "getFriends" answer ({"friends": [{uid, remarkName,
    // nickname, avatarUrl}]}), in order, without entries lacking a user id.
    static QList<InviteeFriend> friendsFrom(const QVariant& answer);
    // All friends while the trimmed text is empty; otherwise those whose shown
    // name holds the text as typed, compared in lower case.
    static QList<InviteeFriend> search(const QList<InviteeFriend>& friends, const QString& text);
    // The invitees after the picker's confirm: the friends of the selected
    // ids in their order (a later friend with the same id wins); ids no
    // friend has are left out.
    static QList<InviteeFriend> confirm(const QStringList& selectedIds, const QList<InviteeFriend>& friends);

    // "2026年3月5日 09:05" in Chinese, "Mar 5, 2026 09:05" otherwise (local time).
    static QString startTimeText(qint64 startMs, bool chinese);
    // Where the date-time wheel opens: the start, or five minutes from now
    // once the start has passed.
    static qint64 pickerStart(qint64 startMs, qint64 nowMs) { return startMs < nowMs ? nowMs + 300'000 : startMs; }
    static constexpr qint64 kPickerRangeMs = 31'536'000'000; // 365 days

    // The scheduled meeting's request (trimmed name, invitees only when private).
    static voiceroom::MeetingApiService::CreateMeetingRequest request(
        const ScheduleForm& form, const QString& userId, const QString& hostName, const QString& avatar);
};

} // namespace meeting
