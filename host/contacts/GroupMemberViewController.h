#pragma once
// The list of people with check boxes that serves four group tasks, chosen by
// usedFor: create a group from friends (0), view the members, the owner
// removing some (1), invite friends who are not members (2), and choose a new
// owner among the members (3). Only a confirmed server answer changes the
// group store; the screen's records are its own. Main thread only; REST
// completions hold the screen weakly.
//
// Widgets: "groupMember.list" (QListView), "groupMember.empty" (the empty
// hint); the confirm button is the navigation bar's right button.
#include "contacts/GroupMemberRules.h"
#include "contacts/SaveInFlight.h"
#include "im/rest/HttpRestHelper.h"
#include "ui/BarButtonItem.h"
#include "ui/ViewController.h"

#include <memory>

class GroupMemberListModel;
class GroupMemberRowDelegate;
class LoadFailedView;
class QLabel;
class QListView;

class GroupMemberViewController : public ViewController {
    Q_OBJECT
public:
    GroupMemberViewController(int usedFor, const QString& gid, bool isGroupOwner, const QString& defaultSelectedUid,
        bool noAddFriend, QObject* parent = nullptr);

    // Routes the router's "GroupMemberViewController" entry to this screen.
    static void install();
    // The rounded top-bar button several native screens use: a filled pill
    // of 55 x 30 points with a title that shrinks to fit.
    static BarButtonItem createCunstomNavigationBuntton(
        const QString& title, std::function<void()> action, bool enabled = true);
    // Corrects a group's member count in the group store after a change.
    static void updateCurrentGroupMemberGroupAfterSubmit(const QString& gid, int deltaCount);

    GroupMemberListModel* model() const { return model_; }
    QListView* tableView() const { return tableView_; }
    bool isOkButtonEnabled() const { return okEnabled_; }
    QString okButtonTitle() const;
    void doSave();

protected:
    void viewDidLoad() override;

private:
    void initGUI();
    void loadDatas();
    void refreshUI(bool hideEmptyHint);
    void setOkButtonForSelected(int n);
    void redrawOkButton();
    void rowTapped(int row);
    void clickAvatarEvent(int row);
    void saveCreate();
    void saveRemove();
    void saveInvite();
    void saveTransfer();
    // The completion of a removal or an invitation of the selected records.
    HttpRestHelper::TextDone membersChangedDone(
        bool removing, const QList<std::shared_ptr<GroupMemberEntity>>& selected);
    void showInfo(const QString& key);
    void doBack(bool animated);

    int usedForForInit_;
    QString gidForInit_;
    bool isGroupOwnerForInit_;
    QString defaultSelectedUidForInit_;
    bool noAddFriendForInit_;
    bool okEnabled_ = false;
    GroupMemberListModel* model_ = nullptr;
    GroupMemberRowDelegate* delegate_ = nullptr;
    QListView* tableView_ = nullptr;
    QLabel* layoutTableEmptyHint_ = nullptr;
    // Stands in for the list while the members could not be read.
    LoadFailedView* loadFailed_ = nullptr;
    SaveInFlight saving_ { [this](bool) { redrawOkButton(); } };
};
