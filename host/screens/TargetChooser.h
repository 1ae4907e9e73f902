#pragma once
// The decisions of the target chooser, without widgets: which sources it
// offers and how it is titled, the targets a source yields through its filter,
// the search over the current tab and the single selection.
#include "screens/TargetEntity.h"
#include "screens/TargetSourceFilterFactory.h"

#include <QList>
#include <QString>
#include <memory>

class AlarmDto;
class GroupMemberEntity;

class TargetChooser {
public:
    explicit TargetChooser(int supportedTargetSource);

    int supportedTargetSource() const { return supported_; }
    bool supports(int bit) const { return (supported_ & bit) != 0; }
    // None of the four source bits is set.
    bool hasNoSource() const { return firstSource() == 0; }
    // The first offered source in the order 1, 2, 4, 8; 0 for none.
    int firstSource() const;
    // Exactly one source: the tab bar is collapsed.
    bool isSingleSource() const;
    QString title() const;
    static QString tabTitle(int bit);

    // Targets of a source in the list's order, the filter (when given) applied first.
    static QList<TargetPtr> buildLatestChatting(
        const QList<std::shared_ptr<AlarmDto>>& alarms, const LatestChattingFilter& filter);
    static QList<TargetPtr> buildFriends(const QList<std::shared_ptr<UserEntity>>& friends, const FriendFilter& filter);
    static QList<TargetPtr> buildGroups(const QList<std::shared_ptr<GroupEntity>>& groups, const GroupFilter& filter);
    // isFriend answers for a member's uid; the mention-all target leads when
    // the logged-in user owns the group.
    static QList<TargetPtr> buildGroupMembers(const QList<std::shared_ptr<GroupMemberEntity>>& members,
        const GroupMemberFilter& filter, const std::function<bool(const QString&)>& isFriend, bool ownsGroup);

    // The current tab's targets: the base of the search.
    void setBase(const QList<TargetPtr>& targets);
    const QList<TargetPtr>& base() const { return base_; }
    void setSearchText(const QString& text);
    QString searchText() const { return search_; }
    // The base targets whose names contain the search text (any letter case).
    const QList<TargetPtr>& shown() const { return shown_; }

    // Moves the check mark to the shown row (false when out of range).
    bool select(int row);
    int selectedShownCount() const;
    bool okEnabled() const { return selectedShownCount() > 0; }
    // The first selected target among the shown ones, or null.
    TargetPtr singleSelected() const;

private:
    void apply();

    int supported_;
    QString search_;
    QList<TargetPtr> base_;
    QList<TargetPtr> shown_;
};
