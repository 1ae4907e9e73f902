#include "meeting/MeetingPageModel.h"

#include <algorithm>
#include <vector>

namespace meeting {
namespace {

// By start time (none counts as 0); meetings that start together keep their order.
QList<MeetingInfo> byStart(const QList<MeetingInfo>& meetings, bool latestFirst)
{
    std::vector<std::pair<qint64, qsizetype>> keys;
    for (qsizetype i = 0; i < meetings.size(); ++i)
        keys.emplace_back(meetings[i].startTime.value_or(0) * (latestFirst ? -1 : 1), i);
    std::sort(keys.begin(), keys.end());
    QList<MeetingInfo> sorted;
    for (const auto& key : keys)
        sorted.append(meetings[key.second]);
    return sorted;
}

} // namespace

MeetingSections MeetingSections::fromList(const QList<MeetingInfo>& meetings, qint64 nowMs)
{
    MeetingSections s;
    for (const MeetingInfo& m : meetings) {
        if (m.isOngoing(nowMs))
            s.ongoing.append(m);
        else if (m.isUpcoming(nowMs))
            s.upcoming.append(m);
        else if (m.isEnded(nowMs))
            s.ended.append(m);
    }
    s.upcoming = byStart(s.upcoming, false);
    s.ended = byStart(s.ended, true);
    return s;
}

bool MeetingFilter::shows(const MeetingInfo& meeting, bool myMeetings, const QString& userId)
{
    if (!myMeetings)
        return meeting.showToPublic;
    return isHost(meeting, userId) || !meeting.showToPublic;
}

QList<MeetingInfo> MeetingFilter::apply(const QList<MeetingInfo>& meetings, bool myMeetings, const QString& userId)
{
    QList<MeetingInfo> shown;
    for (const MeetingInfo& m : meetings) {
        if (shows(m, myMeetings, userId))
            shown.append(m);
    }
    return shown;
}

CardBadges CardBadges::of(const MeetingInfo& meeting, bool myMeetings, const QString& userId)
{
    CardBadges b;
    b.voice = meeting.isVoiceRoom();
    b.webinar = !b.voice && meeting.isWebinar();
    b.live = meeting.isStreaming();
    b.host = myMeetings && MeetingFilter::isHost(meeting, userId);
    return b;
}

ParticipantRow ParticipantRow::of(int count)
{
    ParticipantRow r;
    r.total = std::max(0, count);
    r.avatars = std::min(kShown, r.total);
    r.more = std::max(0, r.total - kShown);
    return r;
}

QList<MeetingRow> MeetingRows::build(
    const MeetingSections& sections, bool myMeetings, const QString& userId, bool endedExpanded, bool loading)
{
    QList<MeetingRow> rows;
    const auto section = [&](const QList<MeetingInfo>& all, CardKind kind, bool expanded) {
        const QList<MeetingInfo> shown = MeetingFilter::apply(all, myMeetings, userId);
        if (shown.isEmpty())
            return false;
        MeetingRow title;
        title.type = kind == CardKind::ended ? MeetingRow::Type::endedHeader : MeetingRow::Type::title;
        title.kind = kind;
        title.count = int(shown.size());
        rows.append(title);
        if (expanded) {
            for (const MeetingInfo& m : shown) {
                MeetingRow card;
                card.type = MeetingRow::Type::card;
                card.kind = kind;
                card.meeting = m;
                rows.append(card);
            }
        }
        return true;
    };
    bool any = section(sections.ongoing, CardKind::ongoing, true);
    any = section(sections.upcoming, CardKind::upcoming, true) || any;
    any = section(sections.ended, CardKind::ended, endedExpanded) || any;
    if (!loading && !any) {
        MeetingRow empty;
        empty.type = myMeetings ? MeetingRow::Type::myEmpty : MeetingRow::Type::empty;
        rows.append(empty);
    }
    if (loading) {
        MeetingRow spinner;
        spinner.type = MeetingRow::Type::loading;
        rows.append(spinner);
    }
    return rows;
}

QVariant MeetingListModel::data(const QModelIndex& index, int role) const
{
    const MeetingRow* r = row(index.row());
    if (!r)
        return {};
    if (role == Qt::UserRole)
        return int(r->type);
    return {};
}

void MeetingListModel::setRows(QList<MeetingRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

const MeetingRow* MeetingListModel::row(int index) const
{
    if (index < 0 || index >= rows_.size())
        return nullptr;
    return &rows_[index];
}

void MeetingListModel::refreshTexts()
{
    if (!rows_.isEmpty())
        emit dataChanged(index(0), index(int(rows_.size()) - 1));
}

} // namespace meeting
