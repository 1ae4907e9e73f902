#pragma once
// The join's decisions, without widgets: the typed meeting id, what a typed
// id leads to, what the ongoing card's button does, and the maps handed to
// the host for a conference ("launchMeeting") and a voice room
// ("openVoiceRoom"). The voice room's copy of the record never carries a
// password, since the host hands that map on to the room's screen.
#include "meeting/api/MeetingInfo.h"

#include <QString>
#include <QVariantMap>

namespace meeting {

using voiceroom::MeetingInfo;

struct MeetingJoin {
    // Every run of white space anywhere in the text removed.
    static QString normalizeMeetingInput(const QString& text);

    enum class Route { voiceRoom, detail, preJoin };
    // A typed id never launches a conference: a voice room opens, any other
    // meeting shows its detail page.
    static Route routeForTypedId(const MeetingInfo& meeting)
    {
        return meeting.isVoiceRoom() ? Route::voiceRoom : Route::detail;
    }
    // The join button of an ongoing card.
    static Route routeForJoinButton(const MeetingInfo& meeting)
    {
        return meeting.isVoiceRoom() ? Route::voiceRoom : Route::preJoin;
    }

    static QVariantMap launchArguments(const MeetingInfo& meeting, bool camera, bool microphone, bool isHost);
    static QVariantMap voiceRoomArguments(
        const MeetingInfo& meeting, const QString& userId, const QString& nickname, const QString& avatar);
    // The room a voice room's join is reported for: its room id, else its meeting id.
    static QString voiceRoomReportId(const MeetingInfo& meeting);
};

} // namespace meeting
