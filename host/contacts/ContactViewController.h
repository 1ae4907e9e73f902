#pragma once
// The native contact list: four fixed entries (friend requests with the
// unread badge, add friend, groups, create group), the friends under their
// index letters with online marks and a letter index, a search over friends
// and address-book contacts, and the invitation of address-book contacts by
// text message. Draws its own title bar. Main thread only; the index is
// built on a background queue.
#include "contacts/ContactListData.h"
#include "im/base/ObserverCallback.h"
#include "screens/RootViewController.h"

#include <QHash>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QSet>

class ContactListModel;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QVBoxLayout;

class ContactViewController : public RootViewController {
    Q_OBJECT
public:
    explicit ContactViewController(QObject* parent = nullptr);
    ~ContactViewController() override;
    // Lets the router open this list ("ContactViewController").
    static void install();

    void initGUI() override;
    void refreshTable();
    void reloadFriendsData(const QList<std::shared_ptr<UserEntity>>& friends);
    void performSearch(const QString& text);
    void clearSearch();
    void didSelectRow(int row);
    void sendInviteSMSToPhone(const QString& phone);
    void requestAndLoadPhoneContacts();
    void loadPhoneContactsAsync();
    // Deletes the friend on the server, then its friend-chat entry with the
    // chat's stored messages, its roster entry and its stored friend row.
    // complete(true) once the roster held the friend, complete(false) when the
    // server refused; not called when the roster had no such friend, nor on a
    // transport failure (the REST layer shows its own alert).
    static void doDeleteFriendImpl(QWidget* view, const QString& uid, std::function<void(bool)> complete);
    // Fills an empty roster from the local friends table of the account.
    void tryLoadFriendsFromLocalDBIfNeeded();
    // Asks the server for the roster again; the list follows the roster.
    void handlePullToRefresh();
    bool isRefreshing() const { return refreshing_; }
    void doOpenGiftsPackage();
    // The pop-up menu of invite friend and add friend, anchored at the view.
    void doOpenMoreFunctions(QWidget* anchor);
    QMenu* moreFunctionsMenu() const { return moreMenu_; }
    // Shows section i of the index (the row of its header; the top for "↑").
    void scrollToIndexTitle(int i);

    const ContactListData& data() const { return data_; }
    ContactListModel* model() const { return model_; }
    QListView* tableView() const { return tableView_; }
    // Bumped each time a background index build lands (for tests).
    int indexBuilds() const { return indexBuilds_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void applyData();
    void removeObservers();
    QImage avatarFor(const FriendCellDTO& cell);

    ContactListData data_;
    ContactListModel* model_ = nullptr;
    QListView* tableView_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QPushButton* searchCancel_ = nullptr;
    QPushButton* backButton_ = nullptr;
    int customNavBarHeight_ = 44;
    // Guarded: the bar's children go one by one at teardown, each removal an
    // event through eventFilter, so the line may already be gone.
    QPointer<QWidget> titleBar_;
    QPointer<QWidget> titleBarLine_;
    QLabel* footer_ = nullptr;
    QWidget* index_ = nullptr;
    QVBoxLayout* indexColumn_ = nullptr;
    ObserverHandle friendsDataObserver_;
    ObserverHandle unreadCountChangedObserver_;
    QLabel* refreshControl_ = nullptr;
    QPointer<QMenu> moreMenu_;
    bool refreshing_ = false;
    bool phoneContactsRead_ = false;
    int buildRound_ = 0;
    int indexBuilds_ = 0;
    QHash<QString, QImage> avatars_;
    QSet<QString> avatarLoads_;
};
