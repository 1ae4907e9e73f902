#pragma once
// The native meeting list's decisions, apart from its widgets: the empty
// area's states, the texts of rows and alerts, the duration field, the date
// picker's bounds, who may delete a meeting, and the host identity of a new
// meeting.
#include "meeting/meeting/MeetingAPIManager.h"
#include "meeting/meeting/MeetingInfo.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class UserEntity;

enum class MeetingEmptyState { Loading, Failed, Empty, Hidden };

struct MeetingEmptyArea {
    bool visible = true;
    QString title;
    QString hint;
};

struct MeetingHostIdentity {
    QString hostId;
    QString hostName;
};

class MeetingListLogic {
public:
    static constexpr int kRowHeight = 88;
    static constexpr qint64 kLatestStartSeconds = 2592000; // 30 days

    static MeetingEmptyArea emptyArea(MeetingEmptyState state);
    // The state after the lists were rebuilt.
    static MeetingEmptyState afterRebuild(bool anyListed);
    // The state when a load ends with an error. A refusal because a load is
    // already running is no failure: that load still ends the loading state.
    static std::optional<MeetingEmptyState> afterLoadError(const MeetingAPIManager::Error& error);

    // The duration field: 60 when empty, else the integer at the start of the
    // text, and 60 when that is below 1.
    static int parseDuration(const QString& field);
    // The topic, or "新会议" when it is empty.
    static QString meetingNameFromTopic(const QString& topic);

    static QString rowName(const MeetingInfo& meeting);
    static QString rowBadge(bool ongoing);
    static QString rowHostLine(const MeetingInfo& meeting);
    static QString rowTimeLine(const MeetingInfo& meeting, bool ongoing);
    static QString detailTitle(const MeetingInfo& meeting);
    static QString detailMessage(const MeetingInfo& meeting);
    static QString createdMessage(const MeetingInfo& meeting);

    // Only the meeting's host may delete it; a meeting without a host id never.
    static bool canDelete(const MeetingInfo& meeting, const QString& localUserId);

    static MeetingHostIdentity hostIdentity(const std::shared_ptr<UserEntity>& user);

    // The date picker offers now to now plus 30 days; a pick outside is clamped.
    static QDateTime earliestStart(const QDateTime& now) { return now; }
    static QDateTime latestStart(const QDateTime& now) { return now.addSecs(kLatestStartSeconds); }
    static QDateTime clampStart(const QDateTime& picked, const QDateTime& now);
};
