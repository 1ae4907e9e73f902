#pragma once
// The second native group information screen, built in code: the member
// grid with its more/collapse button, the group's name, QR entry and my
// nickname, the do-not-disturb, pin and (owner) no-add-friend switches, the
// notice, the owner, and the history, transfer, dismiss and quit actions.
// Main thread only.
#include "contacts/GroupInfoScreen.h"
#include "im/base/GroupMemberEntity.h"

class GroupMemberGridModel;
class LoadFailedView;
class QLabel;
class QListView;
class QPushButton;
class QScrollArea;
class SwitchButton;

class GroupInfoViewControllerV2 : public GroupInfoScreen {
    Q_OBJECT
public:
    explicit GroupInfoViewControllerV2(std::shared_ptr<GroupEntity> group, QObject* parent = nullptr);

    void refreshDatas() override;
    void loadGroupMembers();
    void clickLoadMore();
    void memberCellTapped(int position);
    void inviteCellTapped() { clickInvite(); }

    const QList<std::shared_ptr<GroupMemberEntity>>& memberList() const { return memberList_; }
    bool isExpanded() const { return isExpanded_; }
    bool isLoadingMembers() const { return isLoadingMembers_; }
    int expectedMemberCount() const { return expectedMemberCount_; }
    GroupMemberGridModel* gridModel() const { return gridModel_; }
    QListView* membersCollectionView() const { return membersCollectionView_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    GroupInfoRules::Version version() const override { return GroupInfoRules::Version::Second; }
    void memberCountChanged() override;
    void refreshMsgToneImage() override;
    void refreshAlwaysTopImage() override;
    void showNoAddFriend(bool v) override;

private:
    void setupUI();
    QWidget* createSwitchRow(const QString& title, SwitchButton** target, const QString& name);
    void refreshButtonsVisible();
    void reloadGrid();
    void updateCollectionViewHeight();
    void updateLoadMoreButton();
    void updateTitleWithMemberCount();

    QList<std::shared_ptr<GroupMemberEntity>> memberList_;
    LoadFailedView* membersFailed_ = nullptr;
    bool isExpanded_ = false;
    bool isLoadingMembers_ = false;
    int expectedMemberCount_ = 0;

    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* viewGroupName_ = nullptr;
    QLabel* viewNickNameInGroup_ = nullptr;
    QLabel* viewOwnerName_ = nullptr;
    QLabel* viewNotice_ = nullptr;
    SwitchButton* imgMsgToneSwitcher_ = nullptr;
    SwitchButton* imgAlwaysTopSwitcher_ = nullptr;
    SwitchButton* imgNoAddFriendSwitcher_ = nullptr;
    SwitchButton* showNicknamesSwitcher_ = nullptr;
    QWidget* layoutNoAddFriend_ = nullptr;
    QListView* membersCollectionView_ = nullptr;
    GroupMemberGridModel* gridModel_ = nullptr;
    QPushButton* loadMoreBtn_ = nullptr;
    QWidget* layoutIsGroupOwner_btns_ = nullptr;
    QWidget* layoutIsGroupMembers_btns_ = nullptr;
};
