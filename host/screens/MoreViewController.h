#pragma once
// The older layout's native "me" screen (avatar, name, chat id, version, the
// message-sound switch, entries to profile, about, help and logout) and the
// host's one logout entry, exitAndGotoLogin, with the avatar viewers that other
// screens share. Main thread only.
#include "ui/ViewController.h"

#include <functional>

class QLabel;
class QPushButton;

class MoreViewController : public ViewController {
    Q_OBJECT
public:
    explicit MoreViewController(QObject* parent = nullptr);

    // Logs out and shows the login screen: automatic login off, the remembered
    // login removed when forgetLoginName is set, the application's logout
    // (keeping no device token), then the login screen as root.
    static void exitAndGotoLogin(bool forgetLoginName);
    static void showLocalUserAvatarBigImage(ViewController* parent);
    static void showUserAvatarBigImage(const QString& uid, const QString& avatarFileName, ViewController* parent);

    // Where the screen's entries lead; the router sets these (profile, about).
    static void setNavigationHooks(
        std::function<void(ViewController*)> gotoMyProfile, std::function<void(ViewController*)> gotoAbout);

    void refreshDatas();
    // Shows the user's own avatar full screen (a tap on the avatar).
    void fingerTappedUserAvatar();
    void switchMsgTone();
    void gotoExit();
    QString msgToneImageName() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initGUI();
    void refreshMsgToneImage();

    QLabel* imgUserAvater_ = nullptr;
    QLabel* viewUserId_ = nullptr;
    QLabel* viewUserName_ = nullptr;
    QPushButton* imgMsgToneSwitcher_ = nullptr;
    QLabel* viewCurrentVersion_ = nullptr;
    QPushButton* btnExit_ = nullptr;
};
