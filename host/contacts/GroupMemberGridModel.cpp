#include "contacts/GroupMemberGridModel.h"

#include "contacts/GroupInfoRules.h"
#include "im/files/FileDownloadHelper.h"

#include <QPointer>

GroupMemberGridModel::GroupMemberGridModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void GroupMemberGridModel::setMembers(const QList<Member>& members, const QString& ownerUid, int visible)
{
    beginResetModel();
    members_ = members;
    ownerUid_ = ownerUid;
    visible_ = qBound(0, visible, int(members.size()));
    endResetModel();
}

void GroupMemberGridModel::setOwnerUid(const QString& ownerUid)
{
    if (ownerUid == ownerUid_)
        return;
    ownerUid_ = ownerUid;
    if (visible_ > 0)
        emit dataChanged(index(0), index(visible_ - 1), { IsOwnerRole });
}

GroupMemberGridModel::Member GroupMemberGridModel::memberAt(int row) const
{
    return row >= 0 && row < visible_ ? members_.at(row) : nullptr;
}

int GroupMemberGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : visible_ + 1;
}

QVariant GroupMemberGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() > visible_)
        return {};
    const int row = index.row();
    if (role == IsInviteRole)
        return isInvite(row);
    if (isInvite(row))
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("+")) : QVariant();
    const Member& m = members_.at(row);
    switch (role) {
    case Qt::DisplayRole:
        return m ? GroupInfoRules::memberName(*m) : QString();
    case IsOwnerRole:
        return m && !ownerUid_.isEmpty() && m->user_uid() == ownerUid_;
    case UidRole:
        return m ? m->user_uid() : QString();
    case AvatarRole:
        return avatarFor(row);
    default:
        return {};
    }
}

QImage GroupMemberGridModel::avatarFor(int row) const
{
    const Member& m = members_.at(row);
    // Only a member with an avatar file asks for one; the default stays otherwise.
    if (!m || m->userAvatarFileName().isEmpty())
        return {};
    const QString key = m->user_uid() + u'/' + m->userAvatarFileName();
    if (auto it = avatars_.constFind(key); it != avatars_.constEnd())
        return *it;
    if (loads_.contains(key))
        return {};
    loads_.insert(key);
    QPointer<const GroupMemberGridModel> weak(this);
    const QString uid = m->user_uid();
    FileDownloadHelper::loadUserAvatarWithFileName(
        m->userAvatarFileName(), uid, QStringLiteral("GroupInfoV2"), [weak, key, uid](bool ok, const QImage& image) {
            if (!weak || !ok || image.isNull())
                return;
            auto* self = const_cast<GroupMemberGridModel*>(weak.data());
            self->avatars_.insert(key, image);
            for (int i = 0; i < self->visible_; ++i)
                if (self->members_.at(i) && self->members_.at(i)->user_uid() == uid)
                    emit self->dataChanged(self->index(i), self->index(i), { AvatarRole });
        });
    return {};
}
