#pragma once
// The meeting list's decisions, without widgets: the three sections fixed at
// load time, the all/mine filter, a card's badges and participant row, and
// the rows the list view shows. Main thread.
#include "meeting/api/MeetingInfo.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace meeting {

using voiceroom::MeetingInfo;

enum class CardKind { ongoing, upcoming, ended };

struct MeetingSections {
    QList<MeetingInfo> ongoing; // in the order received
    QList<MeetingInfo> upcoming; // by start time, earliest first
    QList<MeetingInfo> ended; // by start time, latest first
    bool isEmpty() const { return ongoing.isEmpty() && upcoming.isEmpty() && ended.isEmpty(); }

    // A missing start time sorts as 0: first among upcoming, last among ended.
    static MeetingSections fromList(const QList<MeetingInfo>& meetings, qint64 nowMs);
};

struct MeetingFilter {
    // Off: the public meetings. On: the user's own and every private meeting
    // the server lists (own or invited to).
    static bool shows(const MeetingInfo& meeting, bool myMeetings, const QString& userId);
    static QList<MeetingInfo> apply(const QList<MeetingInfo>& meetings, bool myMeetings, const QString& userId);
    static bool isHost(const MeetingInfo& meeting, const QString& userId)
    {
        return !userId.isEmpty() && meeting.hostId.value_or(QString()) == userId;
    }
};

struct CardBadges {
    bool voice = false;
    bool webinar = false;
    bool live = false;
    bool host = false;
    static CardBadges of(const MeetingInfo& meeting, bool myMeetings, const QString& userId);
};

struct ParticipantRow {
    static constexpr int kShown = 5;
    int avatars = 0; // circles drawn
    int more = 0; // the "+n" after them; 0: none
    int total = 0;
    static ParticipantRow of(int count);
};

// One row of the list: a section title, the ended header, a meeting card,
// an empty state or the first load's spinner.
struct MeetingRow {
    enum class Type { title, endedHeader, card, empty, myEmpty, loading };
    Type type = Type::title;
    CardKind kind = CardKind::ongoing;
    int count = 0; // the section's count for titles and the ended header
    MeetingInfo meeting;
};

struct MeetingRows {
    static QList<MeetingRow> build(
        const MeetingSections& sections, bool myMeetings, const QString& userId, bool endedExpanded, bool loading);
};

// The rows as a list model; the page's delegate draws them and says what
// they show. The model gives only the row's type (Qt::UserRole); the page
// reads the row itself through row().
class MeetingListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    void setRows(QList<MeetingRow> rows);
    const MeetingRow* row(int index) const;
    // Texts change every second: the rows redraw without a reset.
    void refreshTexts();

private:
    QList<MeetingRow> rows_;
};

} // namespace meeting
