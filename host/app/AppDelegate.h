#pragma once
// The host program's application object: it decides which root screen the
// window shows (launch, login, the IM start's waiting screen, the main tabs),
// starts the IM side after a login, logs out in a fixed order, keeps the push
// token, shows local notifications and offers the process-wide feedback
// services (toasts, a global progress indicator, the guide pages).
//
// One instance per process (sharedInstance), made by the program's main. Root
// switches, feedback services and callbacks run on the main queue; the IM
// start runs on the serial queue "com.sparrowtalk.db.init", so two IM starts
// never overlap.
#include "im/store/MyDataBase.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class AlertController;
struct LocalNotificationRequest;
class ApplicationWindow;
class DispatchQueue;
class IMClientBridge;
class UserEntity;
class ViewController;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kIMStartQueue = "com.sparrowtalk.db.init";

    static AppDelegate* sharedInstance();

    // im: the IM client side; the IM client manager when null.
    explicit AppDelegate(std::shared_ptr<IMClientBridge> im = nullptr, QObject* parent = nullptr);
    ~AppDelegate() override;

    IMClientBridge& imClient() const { return *im_; }
    std::shared_ptr<IMClientBridge> sharedIMClient() const { return im_; }
    ApplicationWindow* window() const { return window_; }

    // Launch: notification permission, cleared notifications and badge, logger, map kit key.
    bool didFinishLaunchingWithOptions();
    // Stores the window, shows the launch screen, makes the window key and visible.
    void bootstrapMainWindow(ApplicationWindow* window);
    void showVeneerLaunchPage();
    void switchToLoginViewController();
    // The host's own IM login screen in a navigation controller as the root;
    // the main tabs are dropped. The screen comes from the maker its library
    // installs (nothing happens until one is). With the setting
    // "startup.nativeLogin" on, switchToLoginViewController shows it too.
    void switchToNativeLoginViewController();
    static void setNativeLoginMaker(std::function<ViewController*()> maker);
    void initIMAndSwitchToMain();
    void switchToMainViewController();
    ViewController* getMainViewController() const { return mainViewController_; }
    // The logout sequence; the root is not changed.
    void logout(bool keepDeviceToken);

    // The steps of the IM start, also callable alone.
    void ensureIMUserInfoWithCompletion(std::function<void()> completion);
    void loginToIMServerWithEmail(const QString& email, const QString& token, std::function<void(bool)> completion);
    void restoreUserInfoIfNeeded();
    // Keeps the logged-in IM user for the next start: its keys in the user
    // defaults (the optional ones only when set) and its IM token in the keychain.
    static void saveIMUserInfo(const UserEntity& user);
    // The notice of a locked keyring, whose "try again" runs tryAgain and
    // whose other way out quits the app. A new login (nothing of it kept yet)
    // is told so; otherwise the kept login is.
    enum class KeyringLogin { Kept, New };
    static AlertController* keyringLockedAlert(std::function<void()> tryAgain, KeyringLogin login = KeyringLogin::Kept);
    // Drops the stored IM identity (an identity of another account, or one
    // whose token is gone) before a fresh IM login.
    void forgetIMUserInfo();
    void connectToIMServer();
    // After the IM HTTP login failed and no IM user was kept, the main tabs
    // run without chats: the person is told ("imLoginFailedAlert", whose
    // first button tries again), and the login is tried again when the
    // network comes back. Main queue; one try at a time.
    void retryIMLogin();
    bool isWaitingToRetryIMLogin() const { return imLoginWaitsForRetry_; }

    void applicationWillTerminate();
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken);
    // A click on a local notification: logged with what it is about; one
    // about a chat opens that chat in the main tabs.
    void didReceiveNotificationResponse(const LocalNotificationRequest& response);
    QString currentDeviceToken() const { return currentDeviceToken_; }
    // 32 bytes as 64 lower-case hexadecimal digits, in byte order.
    static QString formatDeviceToken(const QByteArray& deviceToken);

    // Feedback services.
    void showToastInfo(const QString& text);
    void showToastWarn(const QString& text);
    void showToastError(const QString& text);
    void showToast(const QString& title, const QString& content);
    void showUserDefineToast_OK(const QString& text, std::function<void()> atHide = {});
    void showGlobalHUD(bool show);
    void showLocalPush(const QString& title, const QString& body, const QString& identifier, bool playSound);
    void showGuideView();

    // Runs work on the IM start queue (tests wait for it with an empty block).
    static DispatchQueue& imStartQueue();

    // An alert with one OK button over the given screen: the title from the
    // host's texts by key, the text as given.
    static void presentNotice(ViewController* over, const QString& name, const QString& titleKey, const QString& text);

private:
    // An alert over the launch screen when the settings file could not be read.
    void tellOfDamagedDefaults();
    // An alert over the top screen when the message store kept a damaged file
    // aside or stopped keeping messages.
    void tellOfStoreEvent(const MyDataBase::StoreEvent& event);
    // The IM start found the keyring locked: the user is told over the main
    // tabs (an alert over the waiting screen would go with it), not logged out.
    void tellOfLockedKeyring();
    std::atomic<bool> keyringLockedAtIMStart_ { false };
    // The user check, then the login packet when it found an IM user; then
    // thenOnMain on the main queue. Runs on the IM start queue.
    void ensureIMUserInfoAndConnect(std::function<void()> thenOnMain);
    // Main queue, after an IM start or a retry: tells of a failed IM HTTP
    // login that left no IM user (once, while no such notice is up).
    void tellOfFailedIMLoginIfAny();
    std::atomic<bool> imLoginFailedAtIMStart_ { false };
    bool imLoginWaitsForRetry_ = false;
    bool imLoginRetrying_ = false;
    bool watchingNetworkForIMLogin_ = false;

    std::shared_ptr<IMClientBridge> im_;
    QPointer<ApplicationWindow> window_;
    QPointer<ViewController> mainViewController_;
    QString currentDeviceToken_;
};
