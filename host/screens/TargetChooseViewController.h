#pragma once
// The screen on which the user picks one target (a recent chat, a friend, a
// group or a member of a group) for the opener to send something to. The
// offered sources are tabs over one list with a search field; OK hands the
// chosen target, with the opener's extra object and request code, to the
// delegate and closes. Main thread only.
//
// Names: "targetChoose.search", "targetChoose.tab<bit>", "targetChoose.list",
// "targetChoose.emptyHint", and the failed-load view's "loadFailed.message" and
// "loadFailed.retry"; OK is the navigation bar's right button.
#include "screens/CommonViewController.h"
#include "screens/TargetChooser.h"
#include "screens/UserChooseCompleteDelegate.h"
#include "screens/WeakDelegate.h"

#include <QPointer>
#include <QVariant>

class QLineEdit;
class QListView;
class QLabel;
class QPushButton;
class QWidget;
class LoadFailedView;
class TargetListModel;
class TargetChooseTableViewCell;

class TargetChooseViewController : public CommonViewController {
    Q_OBJECT
public:
    // The delegate is held weakly when it is a QObject (as screens are).
    TargetChooseViewController(int supportedTargetSource, LatestChattingFilter latestChattingFilter,
        FriendFilter friendFilter, GroupFilter groupFilter, GroupMemberFilter groupMemberFilter,
        const QVariant& extraObj, const QString& gid, int requestCode, UserChooseCompleteDelegate* delegate,
        QObject* parent = nullptr);
    ~TargetChooseViewController() override;

    const TargetChooser& chooser() const { return chooser_; }
    int currentTab() const { return currentTab_; }
    TargetListModel* model() const { return model_; }

    // The tab of a source bit; a tap on the current tab does nothing.
    void clickTab(int bit);
    void doSave();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadDatas(int bit);
    void applyTargets(const QList<TargetPtr>& targets);
    void refreshUI(bool firstTime);
    void updateTabs();
    void selectRow(int row);
    void openInfo(int row);
    void loadAvatars();

    TargetChooser chooser_;
    LatestChattingFilter latestChattingFilter_;
    FriendFilter friendFilter_;
    GroupFilter groupFilter_;
    GroupMemberFilter groupMemberFilter_;
    QVariant extraObjFromItent_;
    QString gidFromItent_;
    int requestCode_;
    WeakDelegate<UserChooseCompleteDelegate> chooseCompleteDelegate_;

    QPoint pressAt_ { -1, -1 };
    int currentTab_ = 0;
    int loadRound_ = 0;
    bool firstRefreshDone_ = false;
    bool loadFailed_ = false;
    QWidget* tabBar_ = nullptr;
    QList<QPushButton*> tabs_;
    QLineEdit* search_ = nullptr;
    QListView* tableView_ = nullptr;
    QLabel* emptyHint_ = nullptr;
    LoadFailedView* loadFailedView_ = nullptr;
    TargetListModel* model_ = nullptr;
    TargetChooseTableViewCell* cell_ = nullptr;
};
