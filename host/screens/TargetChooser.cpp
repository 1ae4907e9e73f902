#include "screens/TargetChooser.h"

#include "app/LanguageManager.h"
#include "im/base/AlarmDto.h"
#include "im/base/GroupEntity.h"
#include "im/base/GroupMemberEntity.h"
#include "im/base/UserEntity.h"

namespace {
const int kBits[]
    = { TargetSource::LatestChatting, TargetSource::Friend, TargetSource::Group, TargetSource::GroupMember };
}

TargetChooser::TargetChooser(int supportedTargetSource)
    : supported_(supportedTargetSource)
{
}

int TargetChooser::firstSource() const
{
    for (int bit : kBits)
        if (supports(bit))
            return bit;
    return 0;
}

bool TargetChooser::isSingleSource() const
{
    for (int bit : kBits)
        if (supported_ == bit)
            return true;
    return false;
}

QString TargetChooser::tabTitle(int bit)
{
    switch (bit) {
    case TargetSource::LatestChatting:
        return LanguageManager::sharedManager().localizedString(QStringLiteral("target_recent_chats"));
    case TargetSource::Friend:
        return LanguageManager::sharedManager().localizedString(QStringLiteral("general_friends"));
    case TargetSource::Group:
        return LanguageManager::sharedManager().localizedString(QStringLiteral("general_groups"));
    case TargetSource::GroupMember:
        return LanguageManager::sharedManager().localizedString(QStringLiteral("target_group_members"));
    default:
        return {};
    }
}

QString TargetChooser::title() const
{
    if (isSingleSource())
        return LanguageManager::sharedManager()
            .localizedString(QStringLiteral("target_choose_of"))
            .arg(tabTitle(supported_));
    return LanguageManager::sharedManager().localizedString(QStringLiteral("target_choose"));
}

QList<TargetPtr> TargetChooser::buildLatestChatting(
    const QList<std::shared_ptr<AlarmDto>>& alarms, const LatestChattingFilter& filter)
{
    QList<TargetPtr> out;
    for (const auto& alarm : alarms)
        if (alarm && (!filter || filter(alarm)))
            out.append(TargetEntity::fromAlarm(*alarm));
    return out;
}

QList<TargetPtr> TargetChooser::buildFriends(
    const QList<std::shared_ptr<UserEntity>>& friends, const FriendFilter& filter)
{
    QList<TargetPtr> out;
    for (const auto& user : friends)
        if (user && (!filter || filter(user)))
            out.append(TargetEntity::fromFriend(*user));
    return out;
}

QList<TargetPtr> TargetChooser::buildGroups(
    const QList<std::shared_ptr<GroupEntity>>& groups, const GroupFilter& filter)
{
    QList<TargetPtr> out;
    for (const auto& group : groups)
        if (group && (!filter || filter(group)))
            out.append(TargetEntity::fromGroup(*group));
    return out;
}

QList<TargetPtr> TargetChooser::buildGroupMembers(const QList<std::shared_ptr<GroupMemberEntity>>& members,
    const GroupMemberFilter& filter, const std::function<bool(const QString&)>& isFriend, bool ownsGroup)
{
    QList<TargetPtr> out;
    if (ownsGroup)
        out.append(TargetEntity::mentionAll());
    for (const auto& member : members)
        if (member && (!filter || filter(member)))
            out.append(TargetEntity::fromGroupMember(*member, isFriend && isFriend(member->user_uid())));
    return out;
}

void TargetChooser::setBase(const QList<TargetPtr>& targets)
{
    base_ = targets;
    apply();
}

void TargetChooser::setSearchText(const QString& text)
{
    search_ = text;
    apply();
}

void TargetChooser::apply()
{
    shown_.clear();
    for (const auto& target : base_)
        if (search_.isEmpty() || target->targetName.contains(search_, Qt::CaseInsensitive))
            shown_.append(target);
}

bool TargetChooser::select(int row)
{
    if (row < 0 || row >= shown_.size())
        return false;
    // Every target of the tab, hidden ones too: one check mark at most, even
    // after the search that hid an earlier choice is cleared.
    for (const auto& target : base_)
        target->selected = false;
    shown_.at(row)->selected = true;
    return true;
}

int TargetChooser::selectedShownCount() const
{
    int n = 0;
    for (const auto& target : shown_)
        n += target->selected ? 1 : 0;
    return n;
}

TargetPtr TargetChooser::singleSelected() const
{
    for (const auto& target : shown_)
        if (target->selected)
            return target;
    return nullptr;
}
