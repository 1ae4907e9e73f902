#pragma once
// One of the native meeting list's two tables (ongoing or upcoming) as an item
// model over the meetings the screen rebuilt it with. The lists are short and
// rebuilt whole, so the model resets. Main thread only.
#include "meeting/meeting/MeetingInfo.h"
#include "ui/HostPalette.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <memory>

class MeetingListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        MeetingIdRole = Qt::UserRole + 1,
        RoomIdRole,
        BadgeRole,
        HostLineRole,
        TimeLineRole,
        AccentRole,
    };
    // Red stands for ongoing, blue for upcoming.
    static QColor ongoingColor() { return hostpalette::red47; }
    static QColor upcomingColor() { return hostpalette::blue60; }

    explicit MeetingListModel(bool ongoing, QObject* parent = nullptr);

    void setMeetings(const QList<std::shared_ptr<MeetingInfo>>& meetings);
    const QList<std::shared_ptr<MeetingInfo>>& meetings() const { return meetings_; }
    std::shared_ptr<MeetingInfo> meetingAt(int row) const { return meetings_.value(row); }
    bool isOngoing() const { return ongoing_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    bool ongoing_;
    QList<std::shared_ptr<MeetingInfo>> meetings_;
};
