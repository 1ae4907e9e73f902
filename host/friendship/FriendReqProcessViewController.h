#pragma once
// One incoming friend request: who asks (avatar, nickname, id) with the note
// they wrote, and the accept and reject buttons. The answer goes to the IM
// server as a command over the IM connection; once it went out the screen
// posts that the request was answered and closes. The request list updates
// itself from that notice; this screen changes no store. Main thread.
// Widgets: "friendReqProcess.avatar", ".nickname", ".uid", ".note",
// ".seeInfo", ".agree", ".reject".
#include "screens/CommonViewController.h"

#include <memory>

class QLabel;
class QPushButton;
class QTextEdit;
class UserEntity;

class FriendReqProcessViewController : public CommonViewController {
    Q_OBJECT
public:
    explicit FriendReqProcessViewController(std::shared_ptr<UserEntity> friendInfoForInit, QObject* parent = nullptr);

    // Makes the router open this screen for a friend request.
    static void install();

    void clickSeeFriendInfo();
    void clickAgree();
    void clickReject();

protected:
    void viewDidLoad() override;

private:
    void initGUI();
    void initViewsData();
    void processedCompelte();
    // Alerts go over the navigation controller, so that one shown just before
    // the screen closes stays up.
    ViewController* alertParent();

    std::shared_ptr<UserEntity> friendInfoForInit_;
    QLabel* viewFace_ = nullptr;
    QLabel* viewNickname_ = nullptr;
    QLabel* viewUid_ = nullptr;
    QTextEdit* viewBz_ = nullptr;
    QPushButton* btnSeeFriendInfo_ = nullptr;
    QPushButton* btnAgree_ = nullptr;
    QPushButton* btnReject_ = nullptr;
};
