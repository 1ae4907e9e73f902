#pragma once
// A group invitation that reached the user as a scanned QR code (joinBy 0) or
// a group card in a chat (joinBy 1): the group's avatar, name and size, and a
// button that joins the group through the member who shared it, or enters
// the group chat when the user is in it already (looked up again at every
// tap). An invitation that does not hold a group id and a sharer's uid, or a
// group the server no longer has, is told and the screen closes; nothing is
// sent for it. Main thread.
// Widgets: "joinGroup.icon", "joinGroup.name", "joinGroup.count", "joinGroup.ok".
#include "friendship/JoinGroupInvitation.h"
#include "screens/CommonViewController.h"

#include <memory>

class GroupEntity;
class QLabel;
class QPushButton;
class UserEntity;

class JoinGroupViewController : public CommonViewController {
    Q_OBJECT
public:
    JoinGroupViewController(const QString& qrValue, int joinBy, QObject* parent = nullptr);

    // Makes the router open this screen for invitations.
    static void install();

    void clickOk();

protected:
    void viewDidLoad() override;

private:
    void initViews();
    void initDatas();
    void resreshDatas(const GroupEntity& group);
    void loadGroupInfo();
    void loadSharedByUserInfo();
    void submitJoinGroup(const QString& sharedByNickName);
    void openGroupChat(const QString& gid, const QString& gname);

    JoinGroupInvitation invitation_;
    int joinBy_;
    std::shared_ptr<GroupEntity> groupInfo_;
    std::shared_ptr<UserEntity> sharedByUser_;
    QLabel* viewIcon_ = nullptr;
    QLabel* viewName_ = nullptr;
    QLabel* viewDesc_ = nullptr;
    QPushButton* btnOk_ = nullptr;
};
