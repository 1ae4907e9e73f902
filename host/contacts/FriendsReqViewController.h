#pragma once
// The native list of the friend requests others sent to the local user: it
// loads them from the IM server, marks those newer than the last read time,
// brings the recent-chats request entry, the unread request count and the
// last read time up to date, opens a request's processing screen, and drops
// the requests of a user once that screen reports them processed. Main
// thread only; completions hold the screen weakly.
//
// Widgets: "friendRequests.native.list" (QListView), "friendRequests.native.empty",
// and the failed-load view (ui/LoadFailedView.h) while no load has succeeded.
#include "contacts/FriendsReqCellValue.h"
#include "ui/ViewController.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <memory>

class QLabel;
class LoadFailedView;
class QListView;
class UserEntity;

// The requests as rows: each row's value under FriendsReqCellValue::kRole and
// the requester's avatar under FriendsReqTableViewCell::kAvatarRole, loaded
// when a row first asks for it (a null image until it arrives). The row view
// says what a row reads, so there is no display text.
class FriendsReqListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { UidRole = Qt::UserRole + 1, ContentRole, DateTextRole, UnreadRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void setRows(QList<FriendsReqCellValue> rows);
    // Removes every request of uid (last first); the number removed.
    int removeRequestsOf(const QString& uid);
    const QList<FriendsReqCellValue>& rows() const { return rows_; }

    // A request is unread when it is newer than the last read time (ms).
    static bool isUnread(qint64 lastReadMs, qint64 requestMs) { return lastReadMs < requestMs; }
    // The shown text: the greeting, or the standard one when it is blank.
    static QString contentOf(const QString& greeting);

private:
    void loadAvatar(const FriendsReqCellValue& value) const;

    QList<FriendsReqCellValue> rows_;
    mutable QHash<QString, QImage> avatars_;
    mutable QSet<QString> loading_;
};

class FriendsReqViewController : public ViewController {
    Q_OBJECT
public:
    explicit FriendsReqViewController(QObject* parent = nullptr);
    ~FriendsReqViewController() override;

    // Routes the router's "FriendsReqViewController" entry to this screen.
    static void install();

    FriendsReqListModel* model() const { return model_; }
    void loadDatas();
    void clearAddFriendReqItems(const QVariant& object);

protected:
    void viewDidLoad() override;

private:
    void refreshUI();

    FriendsReqListModel* model_ = nullptr;
    QListView* tableView_ = nullptr;
    QWidget* layoutTableEmptyHint_ = nullptr;
    LoadFailedView* loadFailed_ = nullptr;
    // What the last load came to: an empty list says "no requests" only
    // once a load has said so.
    enum class LastLoad { pending, failed, loaded } lastLoad_ = LastLoad::pending;
};
