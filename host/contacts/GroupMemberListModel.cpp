#include "contacts/GroupMemberListModel.h"

#include "app/LanguageManager.h"
#include "im/base/GroupMemberEntity.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/GroupsProvider.h"

#include <QPointer>

GroupMemberListModel::GroupMemberListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void GroupMemberListModel::setContext(const Context& context)
{
    context_ = context;
    if (!members_.isEmpty())
        emit dataChanged(index(0), index(int(members_.size()) - 1), { RowRole });
}

void GroupMemberListModel::setMembers(const QList<Member>& members)
{
    beginResetModel();
    members_ = members;
    endResetModel();
}

int GroupMemberListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(members_.size());
}

bool GroupMemberListModel::isMyself(int row) const
{
    return row >= 0 && row < members_.size() && !context_.myUid.isEmpty()
        && members_.at(row)->user_uid() == context_.myUid;
}

bool GroupMemberListModel::ownerOwnRow(int row) const
{
    return GroupMemberRules::isGroupOwnerCanNotDeleteHimself(context_.usedFor, context_.isOwner, isMyself(row));
}

GroupMemberTableViewCell GroupMemberListModel::rowOf(int row) const
{
    const Member& m = members_.at(row);
    GroupMemberTableViewCell cell;
    cell.name = GroupsProvider::getNickNameInGroup(m->nickname(), m->nickname_ingroup());
    if (GroupMemberRules::showsIds(context_.noAddFriend, context_.isOwner))
        cell.idText
            = LanguageManager::sharedManager().localizedString(QStringLiteral("general_user_id")).arg(m->user_uid());
    switch (GroupMemberRules::checkOf(GroupMemberRules::showCheckBox(context_.usedFor, context_.isOwner),
        ownerOwnRow(row), m->isSelected(), m->isEditable())) {
    case GroupMemberRules::Check::None:
        cell.check = GroupMemberTableViewCell::NoCheck;
        break;
    case GroupMemberRules::Check::On:
        cell.check = GroupMemberTableViewCell::CheckOn;
        break;
    case GroupMemberRules::Check::Off:
        cell.check = GroupMemberTableViewCell::CheckOff;
        break;
    case GroupMemberRules::Check::Disabled:
        cell.check = GroupMemberTableViewCell::CheckDisabled;
        break;
    }
    cell.owner = !context_.ownerUid.isEmpty() && m->user_uid() == context_.ownerUid;
    cell.myself = isMyself(row);
    cell.avatar = avatars_.value(m->user_uid());
    loadAvatar(m);
    return cell;
}

void GroupMemberListModel::loadAvatar(const Member& member) const
{
    const QString uid = member->user_uid();
    if (member->userAvatarFileName().isEmpty() || avatars_.contains(uid) || loading_.contains(uid))
        return;
    loading_.insert(uid);
    QPointer<const GroupMemberListModel> weak(this);
    FileDownloadHelper::loadUserAvatarWithFileName(member->userAvatarFileName(), uid,
        QStringLiteral("GroupMemberViewController-FNAME"), [weak, uid](bool ok, const QImage& image) {
            if (!weak || !ok || image.isNull())
                return;
            auto* self = const_cast<GroupMemberListModel*>(weak.data());
            self->avatars_.insert(uid, image);
            for (int row = 0; row < self->members_.size(); ++row)
                if (self->members_.at(row)->user_uid() == uid)
                    emit self->dataChanged(self->index(row), self->index(row), { RowRole });
        });
}

QVariant GroupMemberListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= members_.size())
        return {};
    switch (role) {
    case RowRole:
        return QVariant::fromValue(rowOf(index.row()));
    case UidRole:
        return members_.at(index.row())->user_uid();
    case Qt::DisplayRole:
        return GroupsProvider::getNickNameInGroup(
            members_.at(index.row())->nickname(), members_.at(index.row())->nickname_ingroup());
    default:
        return {};
    }
}

bool GroupMemberListModel::tap(int row)
{
    if (row < 0 || row >= members_.size() || !GroupMemberRules::showCheckBox(context_.usedFor, context_.isOwner))
        return false;
    const Member& m = members_.at(row);
    if (!m->isEditable() || ownerOwnRow(row))
        return false;
    if (GroupMemberRules::singleSelection(context_.usedFor)) {
        for (int i = 0; i < members_.size(); ++i)
            members_.at(i)->setSelected(i == row);
    } else {
        m->setSelected(!m->isSelected());
    }
    emit dataChanged(index(0), index(int(members_.size()) - 1), { RowRole });
    return true;
}

QList<GroupMemberListModel::Member> GroupMemberListModel::selectedMembers() const
{
    QList<Member> selected;
    for (const Member& m : members_)
        if (m->isSelected())
            selected << m;
    return selected;
}
