#pragma once
// The cells of the native group information screen's member grid: the shown
// members in server order, then one invite cell. Avatars arrive later and
// redraw their cell only. Main thread only.
#include "im/base/GroupMemberEntity.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <memory>

class GroupMemberGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IsInviteRole = Qt::UserRole + 1, IsOwnerRole, AvatarRole, UidRole };
    using Member = std::shared_ptr<GroupMemberEntity>;

    explicit GroupMemberGridModel(QObject* parent = nullptr);

    // All loaded members, the owner's uid and how many of them show.
    void setMembers(const QList<Member>& members, const QString& ownerUid, int visible);
    void setOwnerUid(const QString& ownerUid);
    Member memberAt(int row) const;
    bool isInvite(int row) const { return row == visible_; }
    int visibleMembers() const { return visible_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QImage avatarFor(int row) const;

    QList<Member> members_;
    QString ownerUid_;
    int visible_ = 0;
    mutable QHash<QString, QImage> avatars_;
    mutable QSet<QString> loads_;
};
