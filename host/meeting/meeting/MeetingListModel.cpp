#include "meeting/meeting/MeetingListModel.h"

#include "meeting/meeting/MeetingListLogic.h"

MeetingListModel::MeetingListModel(bool ongoing, QObject* parent)
    : QAbstractListModel(parent)
    , ongoing_(ongoing)
{
}

void MeetingListModel::setMeetings(const QList<std::shared_ptr<MeetingInfo>>& meetings)
{
    beginResetModel();
    meetings_ = meetings;
    endResetModel();
}

int MeetingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(meetings_.size());
}

QVariant MeetingListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MeetingInfo& m = *meetings_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return MeetingListLogic::rowName(m);
    case MeetingIdRole:
        return m.meetingId();
    case RoomIdRole:
        return m.roomId();
    case BadgeRole:
        return MeetingListLogic::rowBadge(ongoing_);
    case HostLineRole:
        return MeetingListLogic::rowHostLine(m);
    case TimeLineRole:
        return MeetingListLogic::rowTimeLine(m, ongoing_);
    case AccentRole:
        return ongoing_ ? ongoingColor() : upcomingColor();
    default:
        return {};
    }
}

QHash<int, QByteArray> MeetingListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(MeetingIdRole, "meetingId");
    names.insert(RoomIdRole, "roomId");
    names.insert(BadgeRole, "badge");
    names.insert(HostLineRole, "hostLine");
    names.insert(TimeLineRole, "timeLine");
    names.insert(AccentRole, "accent");
    return names;
}
