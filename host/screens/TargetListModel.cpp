#include "screens/TargetListModel.h"

TargetListModel::TargetListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void TargetListModel::resetTargets(const QList<TargetPtr>& targets)
{
    beginResetModel();
    targets_ = targets;
    endResetModel();
}

void TargetListModel::selectionChanged()
{
    if (!targets_.isEmpty())
        emit dataChanged(index(0), index(int(targets_.size()) - 1), { SelectedRole });
}

QString TargetListModel::avatarKey(const QString& targetId, int chatType)
{
    // Users and groups have separate id spaces.
    return (chatType == TargetEntity::Group ? QStringLiteral("g:") : QStringLiteral("u:")) + targetId;
}

void TargetListModel::setAvatar(const QString& targetId, int chatType, const QImage& image)
{
    avatars_.insert(avatarKey(targetId, chatType), image);
    for (int row = 0; row < targets_.size(); ++row) {
        const auto& t = targets_.at(row);
        if (t->targetId == targetId && avatarKey(t->targetId, t->targetChatType) == avatarKey(targetId, chatType))
            emit dataChanged(index(row), index(row), { AvatarRole });
    }
}

TargetPtr TargetListModel::targetAt(int row) const
{
    return row >= 0 && row < targets_.size() ? targets_.at(row) : nullptr;
}

int TargetListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(targets_.size());
}

QVariant TargetListModel::data(const QModelIndex& index, int role) const
{
    const TargetPtr t = index.isValid() ? targetAt(index.row()) : nullptr;
    if (!t)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return t->targetName;
    case IdRole:
        return t->targetId;
    case OtherInfoRole:
        return t->targetOtherInfo;
    case ChatTypeRole:
        return t->targetChatType;
    case SelectedRole:
        return t->selected;
    case AvatarRole: {
        const QImage image = avatars_.value(avatarKey(t->targetId, t->targetChatType));
        return image.isNull() ? QVariant() : QVariant(image);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> TargetListModel::roleNames() const
{
    return { { IdRole, "targetId" }, { NameRole, "targetName" }, { OtherInfoRole, "targetOtherInfo" },
        { ChatTypeRole, "chatType" }, { SelectedRole, "selected" }, { AvatarRole, "avatar" } };
}
