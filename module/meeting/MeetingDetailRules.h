#pragma once
// The meeting detail page's decisions, apart from its widgets: the primary
// join action, the duration text, the invitation text, which id is copied,
// and who sees the live stream section (the time texts are the list's,
// MeetingTimeTexts). Plain values
// in, plain values out; the texts come from the string table given.
#include "meeting/api/MeetingInfo.h"
#include "shell/AppStrings.h"

#include <QString>
#include <optional>

namespace meeting {

enum class MeetingStatus { upcoming = 0, ongoing = 1, ended = 2 };

// What the button under the status header does when tapped.
enum class JoinTap { nothing, joinMeeting, openVoiceRoom, notice };
enum class JoinTone { grey, pink, purple, green, blue };

struct PrimaryAction {
    bool endedBox = false; // the grey "Meeting Ended" box instead of a button
    QString text;
    JoinTone tone = JoinTone::grey;
    JoinTap tap = JoinTap::nothing;
    QString notice; // shown by a tap of kind notice
    bool cameraIcon = false;
    bool microphoneIcon = false;
};

struct MeetingDetailRules {
    static MeetingStatus statusOf(const voiceroom::MeetingInfo& meeting, qint64 nowMs);
    // A missing host id is never the user's.
    static bool isHost(const voiceroom::MeetingInfo& meeting, const QString& userId);
    static PrimaryAction primaryAction(MeetingStatus status, bool voiceRoom, bool host, const shell::AppStrings& s);
    // The rule of the meeting rows: false when ended, true when ongoing, else the host only.
    static bool canJoin(MeetingStatus status, bool host);

    // "--", "45 min", "2 hours", "1h 30m".
    static QString formatDuration(std::optional<qint64> minutes, const shell::AppStrings& s);
    // The invitation put on the clipboard; never the password.
    static QString shareText(const voiceroom::MeetingInfo& meeting, qint64 nowMs, const shell::AppStrings& s);
    // The meeting id, else the room id, else empty.
    static QString copyId(const voiceroom::MeetingInfo& meeting);
    // The live stream section shows for a meeting not ended, with a live
    // status of any value, that is not a voice room.
    static bool showsLiveSection(const voiceroom::MeetingInfo& meeting, MeetingStatus status);
    // The first character upper-cased, "?" for none.
    static QString avatarLetter(const std::optional<QString>& name);
    // The recording row's title: "录制记录 2" in Chinese, "Recordings 2" otherwise.
    static QString recordingTitle(int position, const shell::AppStrings& s);
};

} // namespace meeting
