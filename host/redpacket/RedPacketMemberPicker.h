#pragma once
// The member picker of an exclusive red packet: a panel over the send sheet
// that loads the group's members from the IM server, lists them without the
// user and reports the chosen one. The list is a model (RedPacketMemberModel)
// drawn by a delegate; the chosen member's row carries a check mark.
//
// Object names: "redPacketPicker", "redPacketPicker.cancel",
// "redPacketPicker.list", "redPacketPicker.empty" (the "no members" text),
// "redPacketPicker.loading", "redPacketPicker.failed" (a LoadFailedView in the
// list's place). Main thread.
#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

class GroupMemberEntity;
class LoadFailedView;
class QLabel;
class QListView;

class RedPacketMemberModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { UidRole = Qt::UserRole + 1, ChosenRole, AvatarFileRole, AvatarRole };
    struct Member {
        QString uid;
        QString displayName;
        QString avatarFileName;
    };

    // In-group nickname, else nickname, else uid.
    static QString displayName(const GroupMemberEntity& member);
    // The members in their order, without the user's own uid.
    static QList<Member> withoutSelf(const QList<std::shared_ptr<GroupMemberEntity>>& members, const QString& ownUid);

    explicit RedPacketMemberModel(QObject* parent = nullptr);
    void setMembers(const QList<Member>& members);
    void setChosenUid(const QString& uid);
    // Loads the members' avatars onto their rows.
    void loadAvatars();
    const Member& member(int row) const { return members_.at(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Member> members_;
    QString chosenUid_;
    QHash<QString, QImage> avatars_; // by uid
};

class RedPacketMemberPicker : public QWidget {
    Q_OBJECT
public:
    RedPacketMemberPicker(const QString& groupId, const QString& chosenUid, QWidget* parent);
    // Lays the panel over the sheet and starts the load.
    void showOver(QWidget* sheet);
    void dismissMemberPicker();
    RedPacketMemberModel* model() const { return model_; }

signals:
    void chosen(const QString& uid, const QString& displayName, const QString& avatarFileName);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void loadGroupMembers();

    QString groupId_;
    RedPacketMemberModel* model_;
    QWidget* panel_;
    QListView* list_;
    QLabel* empty_;
    QLabel* loading_;
    LoadFailedView* failed_;
};
