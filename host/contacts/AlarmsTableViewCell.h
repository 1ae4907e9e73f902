#pragma once
// Paints one recent-chat row (74 points) from its AlarmRowState: avatar with
// its unread badge or dot, title with its tag, time, prefix and preview, the
// pinned and muted marks and the separator from x = 76.
#include "contacts/AlarmRowState.h"

#include <QImage>
#include <QStyledItemDelegate>

class AlarmsTableViewCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The loaded avatar of an entry, or a null image for the placeholder.
    using AvatarSource = std::function<QImage(const AlarmDto&, const AlarmRowState&)>;

    AlarmsTableViewCell(AlarmRowState::Sources sources, AvatarSource avatars, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the unread badge sits in a row: its right edge 55 points from the
    // avatar's left, 3 points below the avatar's top.
    static QRectF badgeRect(const QString& text, const QRect& rowRect);
    static QRect avatarRect(const QRect& rowRect);

private:
    AlarmRowState::Sources sources_;
    AvatarSource avatars_;
};
