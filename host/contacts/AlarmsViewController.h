#pragma once
// The Messages tab: the recent chats of the logged-in account, newest first
// with pinned chats on top, under a fixed title bar that shows the link state,
// with a search box, a plus menu and a contacts button. A tap opens the chat
// (or the screen) of the entry; a swipe (here a press-and-hold or the context
// menu) offers delete, read state and pin. Main thread only.
#include "contacts/AlarmRowState.h"
#include "contacts/BBSAlarmUIWrapper.h"
#include "im/base/ObserverCallback.h"
#include "im/providers/AlarmsProvider.h"
#include "screens/RootViewController.h"

#include <QHash>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QSet>

class AlarmsListModel;
class GroupEntity;
class QLabel;
class QListView;

class QPushButton;

class AlarmsViewController : public RootViewController {
    Q_OBJECT
public:
    explicit AlarmsViewController(QObject* parent = nullptr);
    ~AlarmsViewController() override;

    // Opens the friend chat when the uid is in the roster, else the stranger
    // chat; nothing without a uid.
    static void gotoSingleChattingViewController(
        NavigationController* nav, const QString& uid, const QString& nickname, const QString& highlight);
    // Looks the group up when no record is given; nothing without an id and a name.
    static void gotoGroupChattingViewController(NavigationController* nav, const QString& gid,
        const std::shared_ptr<GroupEntity>& group, const QString& highlight);

    // The row's muted flag and its tag after the title, from the live settings.
    static bool isSilent(int alarmType, const QString& dataId);
    static void setupTitleRightFlagInTableView(int alarmType, const QString& dataId, AlarmRowState& cell);

    void didSelectRow(int row);
    QList<AlarmSwipeAction> swipeActionsForRow(int row) const;
    // Runs the action as its swipe button would; false when it was refused.
    bool runSwipeAction(int row, AlarmSwipeAction::Kind kind);
    void initGUI() override;
    // Add friend, create group, scan and meetings.
    QStringList moreMenuTitles() const override;
    void onMoreMenuItem(int item) override;
    // The plus button: the pop-up menu anchored at it.
    void onCustomMoreTap(QWidget* button);
    void doMores() override;
    QMenu* moreMenu() const { return moreMenu_; }
    // A title-bar button: the named image when it exists, else the system
    // symbol drawn in (31, 41, 55); "•" when neither exists.
    static QPushButton* createTopActionButtonWithImageName(
        const QString& imageName, const QString& sfName, QWidget* parent);
    void doContacts();
    void doAllRead();
    // A function button of the layout, by its tag (100 to 103).
    void funcButtonClicked(int tag);
    void gotoQRCodeScan();
    void gotoMeetingList();
    void doSearchFromBar();
    void refreshUnreadNumOnTitle();

    QString currentHeaderTitleText() const;
    // Where the fixed title bar sits for a list scrolled to contentOffsetY
    // (the list rests at -barHeight, under the bar): at the top while the list
    // scrolls up, lower by as much as the list is pulled below its top.
    static int fixedTitleBarY(int contentOffsetY, int fixedTitleBarHeight)
    {
        return qMax(0, -contentOffsetY - fixedTitleBarHeight);
    }
    void scrollViewDidScroll(int contentOffsetY);
    QWidget* fixedTitleBar() const { return fixedTitleBar_; }
    QListView* tableView() const { return tableView_; }
    AlarmsListModel* model() const { return model_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initObservers();
    void initDatas();
    void attachProvider();
    void clearAllAlarmsAndBBSUnread();
    void clearUnreadFriendReqNum();
    void refreshTable();
    void refreshNetworkStatusShow();
    void showSwipeMenu(int row);
    AlarmsProvider* provider() const;
    QImage avatarFor(const AlarmDto& entry, const AlarmRowState& row);

    AlarmsListModel* model_ = nullptr;
    QListView* tableView_ = nullptr;
    QWidget* searchBox_ = nullptr;
    QPointer<QWidget> plusButton_;
    QPointer<QMenu> moreMenu_;
    QWidget* fixedTitleBar_ = nullptr;
    bool pulling_ = false;
    QWidget* layoutTableEmptyHint_ = nullptr;
    QLabel* headerSectionTitleLabel_ = nullptr;
    std::shared_ptr<AlarmsProvider> alarms_;
    ObserverHandle alarmsDatasObserver_;
    ObserverCallback networkStatusObserver_;
    // The world channel's fixed entry; this tab's layout has none, so it stays empty.
    std::unique_ptr<BBSAlarmUIWrapper> bbsAlarmUIWrapper_;
    // The rows' pictures by entry, and the loads still running.
    QHash<QString, QImage> avatars_;
    QSet<QString> avatarLoads_;
};
