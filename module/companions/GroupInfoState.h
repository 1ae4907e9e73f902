#pragma once
// What the group information page decides, without widgets: the group's
// values as the host's "getGroupInfo" gives them (read afresh by the wrapper,
// or over the previous values on a reload), the members loaded page by page,
// the grid's cells (13 members for the owner and 14 for everyone else while
// collapsed, then the invite cell and, for the owner, the remove cell), the
// expand control, delete mode and who may be removed.
#include "GroupMember.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace companions {

struct GroupInfoValues {
    QString groupId, groupName, groupOwnerUid, groupOwnerName;
    std::optional<QString> groupNotice, myNicknameInGroup;
    int memberCount = 0;
    bool isGroupOwner = false, noAddFriend = false, showNick = true, msgMuted = false, isPinned = false;

    // The wrapper's reading: a missing text is "", an unusable count 0, a flag
    // true only for the boolean true.
    static GroupInfoValues fromReply(const QVariantMap& reply);
    // A reload's reading: a missing id, name or owner and an unusable count
    // keep these values; notice and nickname are replaced (none when missing).
    GroupInfoValues reloaded(const QVariantMap& reply) const;
};

class GroupInfoState {
public:
    static constexpr int kMaxCount = 999999;

    explicit GroupInfoState(GroupInfoValues values = {})
        : v(std::move(values))
    {
    }

    GroupInfoValues v;
    QList<GroupMember> members;
    bool isLoadingMembers = false;
    bool hasMoreMembers = false;
    bool isExpanded = false;
    bool isDeleteMode = false;
    int memberOffset = 0;

    enum class CellKind { Member, Invite, Remove };
    struct Cell {
        CellKind kind = CellKind::Member;
        int member = -1; // index into members
        bool isOwner = false; // the group owner's cell (labelled)
        bool removable = false; // shows the badge; a tap removes
        bool longPressable = false; // a long press enters delete mode
    };
    int collapsedLimit() const { return v.isGroupOwner ? 13 : 14; }
    QList<Cell> cells() const;

    enum class ExpandControl { Hidden, Loading, LoadMore, Collapse, Expand };
    ExpandControl expandControl() const;
    // A tap on the control loads the next page (true) or toggles the grid.
    bool expandTapLoadsMore() const { return isExpanded && hasMoreMembers; }

    // The first page; false (nothing changed) when the reply is malformed.
    bool takeFirstPage(const QVariant& reply);
    // A further page appended; false when malformed.
    bool takeNextPage(const QVariant& reply);
    // A reload starts from an empty grid.
    void clearMembers();

    bool isOwnerMember(const GroupMember& member) const { return member.userId == v.groupOwnerUid; }
    bool hasRemovableMember() const;
    // After a removal: every loaded entry of the user goes, the count drops by one.
    void removeMember(const QString& userId);
    // The owner's picture once the owner is among the loaded members; "" before.
    QString ownerAvatarUrl() const;

private:
    // The members of a page reply; none when malformed.
    static std::optional<QList<GroupMember>> membersOf(const QVariantMap& reply);
};

} // namespace companions
