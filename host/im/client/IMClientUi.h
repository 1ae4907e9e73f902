#pragma once
// What the IM messaging flows need of the app's screens and feedback: toasts,
// alerts, the local notification request, the chat sounds and the localised
// texts. The app installs its implementation at start-up; until then (and in
// tools) a default shows toasts as the platform toast over the key window
// (titled "友情提示", "警告" or "出错了"), hands local notifications to the
// platform and shows alerts through BasicTool. Main thread.
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class GroupEntity;
class NavigationController;
class UserEntity;

class IMClientUi {
public:
    virtual ~IMClientUi() = default;

    virtual void showToastInfo(const QString& text);
    virtual void showToastWarn(const QString& text);
    virtual void showToastError(const QString& text);
    virtual void showToast(const QString& title, const QString& content);
    // No title; the body gets the light-bulb prefix; sound only while the
    // app-wide message tone is on. One identifier per kind: a newer request of
    // a kind replaces the older one. userInfo says what it is about (the chat
    // a click on it opens, LocalPushHelper).
    virtual void showLocalPush(
        const QString& body, const QString& identifier, bool playSound, const QVariantMap& userInfo = {});
    virtual void cancelAllLocalPush();
    // The alert whose only button leads back to the login screen.
    virtual void showAlertAndGotoLogin(const QString& title, const QString& content);
    virtual void showAlertWarn(const QString& content);
    virtual void showAlert(const QString& title, const QString& content, const QString& button);
    // Cancel, then OK; onOk runs when OK is chosen, onCancel on cancel.
    virtual void showConfirm(const QString& title, const QString& content, const QString& okTitle,
        const QString& cancelTitle, std::function<void()> onOk, std::function<void()> onCancel = {});
    // The app start-up's switch to the main tabs.
    virtual void switchToMainViewController();
    // Screens of the native utility subsystem (its view-controller factory
    // installs them); the default only logs.
    virtual void goUserViewController(NavigationController* nav);
    virtual void goFriendInfoViewController(
        NavigationController* nav, const std::shared_ptr<UserEntity>& user, bool canOpenChat);
    virtual void goInviteFriendViewController(NavigationController* nav, const QString& mail);
    virtual void goGroupInfoViewControllerV2(NavigationController* nav, const std::shared_ptr<GroupEntity>& group);
    virtual void playMessageReceivedSound();
    virtual void playMessageSentSound();
    virtual void playTixintPromt();
    virtual QString localizedString(const QString& key);

    static IMClientUi& current();
    // nullptr restores the default.
    static void setCurrent(IMClientUi* ui);
};
