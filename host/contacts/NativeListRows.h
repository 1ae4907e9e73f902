#pragma once
// The rows of the native group list, group member list and user search
// results, painted from what their list puts in them. The lists own the
// decisions; a row only draws, and keeps its badges in their own colours
// whether it is highlighted, selected or neither.
#include "ui/HostPalette.h"

#include <QColor>
#include <QImage>
#include <QMetaType>
#include <QRect>
#include <QString>

class QPainter;

struct GroupsTableViewCell {
    QImage groupIcon; // null: "groupchat_groups_icon_default"
    QString groupName;
    QString memberCount; // "(%1人)"
    QString createTime; // "创建于：%1"
    bool ownerIconShown = false;
    bool silentIconShown = false;
    static constexpr int kHeight = 70;
    void paint(QPainter* painter, const QRect& rect, bool selected) const;
};

struct GroupMemberTableViewCell {
    enum Check { NoCheck, CheckOn, CheckOff, CheckDisabled };
    QImage avatar;
    QString name;
    QString idText; // "ID：%1", empty when hidden
    Check check = NoCheck;
    bool owner = false; // the owner badge is 29 wide, else 0
    bool myself = false; // the "me" badge
    static inline const QColor kOwnerBadge = hostpalette::orange58;
    static inline const QColor kMyselfBadge = hostpalette::emerald39;
    static constexpr int kHeight = 64;
    void paint(QPainter* painter, const QRect& rect, bool selected) const;
    // Where the avatar and the badges are drawn in a row (for tests and taps).
    QRect avatarRect(const QRect& rect) const;
    QRect ownerBadgeRect(const QRect& rect) const;
    QRect myselfBadgeRect(const QRect& rect) const;
};

struct FindFriendResultTableViewCell {
    QImage avatar;
    QString nickName;
    QString content; // what's up, or "ID：%1"
    bool male = true;
    bool online = false;
    static constexpr int kHeight = 70;
    void paint(QPainter* painter, const QRect& rect, bool selected) const;
};

Q_DECLARE_METATYPE(GroupsTableViewCell)
Q_DECLARE_METATYPE(GroupMemberTableViewCell)
Q_DECLARE_METATYPE(FindFriendResultTableViewCell)
