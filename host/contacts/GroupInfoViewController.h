#pragma once
// The first native group information screen: the group's name, QR entry, my
// nickname, member count with view-members and invite buttons, the notice and
// the owner, check boxes for do-not-disturb, pin and (owner) no-add-friend,
// and the history, transfer, dismiss and quit buttons in one rounded
// container. No member grid. Main thread only.
#include "contacts/GroupInfoScreen.h"

class QLabel;
class QPushButton;

class GroupInfoViewController : public GroupInfoScreen {
    Q_OBJECT
public:
    explicit GroupInfoViewController(std::shared_ptr<GroupEntity> group, QObject* parent = nullptr);

    // Routes the router's "GroupInfoViewController" entry to this screen.
    static void install();
    // Shows the ticked or unticked check-box picture; nothing for a null view.
    static void refreshCheckBoxImagaView(bool ticked, QLabel* view);

    void refreshDatas() override;
    void clickViewMembers();
    void clickInviteMembers() { clickInvite(); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    GroupInfoRules::Version version() const override { return GroupInfoRules::Version::First; }
    QString clearHistoryCancelTitle() const override;
    void refreshMsgToneImage() override;
    void refreshAlwaysTopImage() override;
    void showNoAddFriend(bool v) override;

private:
    void initGUI();
    void setupNoAddFriendToggle();
    QWidget* createCheckRow(const QString& title, QLabel** box, const QString& name, std::function<void()> onTap);

    QLabel* viewGroupName_ = nullptr;
    QLabel* viewOwnerName_ = nullptr;
    QLabel* viewNickNameInGroup_ = nullptr;
    QLabel* viewNotice_ = nullptr;
    QLabel* viewMembersCount_ = nullptr;
    QPushButton* membersLabel_ = nullptr;
    QLabel* imgAlwaysTopSwitcher_ = nullptr;
    QLabel* imgMsgToneSwitcher_ = nullptr;
    QWidget* layoutNoAddFriend_ = nullptr;
    QLabel* imgNoAddFriendSwitcher_ = nullptr;
    QWidget* layoutIsGroupOwner_btns_ = nullptr;
    QWidget* layoutIsGroupMembers_btns_ = nullptr;
    QWidget* viewBtnContainer_ = nullptr;
};
