#pragma once
// Another user's profile, native: display name, nickname, status, sex,
// what's-up text, id, registration and last login (friends and system
// accounts only), self description, the remark block of a friend, photo and
// voice counts with up to four previews, and the chat, friend request,
// remark, delete, report and blacklist actions. Whether the user is a friend
// is read afresh at each use. Main thread only; completions hold it weakly.
//
// Widgets: "friendInfo.avatar", "friendInfo.name", "friendInfo.nickname",
// "friendInfo.status", "friendInfo.sex", "friendInfo.guest", "friendInfo.whatsUp",
// "friendInfo.uid", "friendInfo.registerTime", "friendInfo.loginTime",
// "friendInfo.caption", "friendInfo.photos" (with ".count" and ".preview1".."4"),
// "friendInfo.voices" (with ".count"), "friendInfo.remark", "friendInfo.mobile",
// "friendInfo.moreDesc" (rows), "friendInfo.chat", "friendInfo.tempChat",
// "friendInfo.request" (buttons); the more menu is the navigation bar's right button.
#include "ui/ViewController.h"

#include <memory>

class QLabel;
class QPushButton;
class UserEntity;

class FriendInfoViewController : public ViewController {
    Q_OBJECT
public:
    FriendInfoViewController(std::shared_ptr<UserEntity> friendInfo, bool canOpenChat, QObject* parent = nullptr);

    // Routes the router's "FriendInfoViewController" entry to this screen.
    static void install();

    bool isFriend() const;
    void gotoMore();
    void gotoChat();
    void gotoTempChat();
    void doReport();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initViews();
    void refreshViewsForRemark(const std::shared_ptr<UserEntity>& remark);
    void loadAvatar();
    void loadPhotosAndVoicesCount();
    void loadPhotosPreview();
    void fingerTappedUserAvatar();
    void doDeleteFriend();
    void doAddBlacklist();
    void blocked();
    QWidget* remarkRow(QWidget* parent, const QString& name, const QString& titleKey, QLabel** value);

    std::shared_ptr<UserEntity> friendInfoForInit_;
    bool canOpenChat_;
    QLabel* imgAvadar_ = nullptr;
    QLabel* viewNickname_ = nullptr;
    QLabel* viewOriginalNickname_ = nullptr;
    QWidget* nameTopGap_ = nullptr;
    QWidget* remarkBlock_ = nullptr;
    QWidget* mobileRow_ = nullptr;
    QWidget* moreDescRow_ = nullptr;
    QLabel* viewMobileNum_ = nullptr;
    QLabel* viewMoreDesc_ = nullptr;
    QLabel* viewPhotosCount_ = nullptr;
    QLabel* viewPVoicesCount_ = nullptr;
    QWidget* layoutPhotosPreview_ = nullptr;
    QList<QLabel*> previews_;
};
