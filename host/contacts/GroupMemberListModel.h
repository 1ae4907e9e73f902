#pragma once
// The rows of the group member screen: the member records it shows, how each
// is drawn (check box, name, id, owner and "me" marks, avatar) and how a tap
// selects. The records are the screen's own, never the stores'. Avatars load
// once per uid and redraw only their row. Main thread only.
#include "contacts/GroupMemberRules.h"
#include "contacts/NativeListRows.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <memory>

class GroupMemberEntity;

class GroupMemberListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RowRole = Qt::UserRole + 1, UidRole };
    using Member = std::shared_ptr<GroupMemberEntity>;

    struct Context {
        int usedFor = 0;
        bool isOwner = false; // the screen's owner flag
        bool noAddFriend = false;
        QString myUid;
        QString ownerUid; // of the group as the group store has it; empty when unknown
    };

    explicit GroupMemberListModel(QObject* parent = nullptr);

    void setContext(const Context& context);
    const Context& context() const { return context_; }
    void setMembers(const QList<Member>& members);
    const QList<Member>& members() const { return members_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    bool isMyself(int row) const;
    bool ownerOwnRow(int row) const;
    // A tap with check boxes on: single selection moves the selection to the
    // row, otherwise the row toggles. Rows that cannot change are left alone
    // (false).
    bool tap(int row);
    QList<Member> selectedMembers() const;
    int selectedCount() const { return int(selectedMembers().size()); }

private:
    GroupMemberTableViewCell rowOf(int row) const;
    void loadAvatar(const Member& member) const;

    Context context_;
    QList<Member> members_;
    mutable QHash<QString, QImage> avatars_;
    mutable QSet<QString> loading_;
};
