#include "app/AppDelegate.h"

#include "app/HostNavigationController.h"
#include "app/IMClientManagerBridge.h"
#include "app/LanguageManager.h"
#include "app/LaunchVeneerViewController.h"
#include "app/LoginVeneerViewController.h"
#include "app/MainTabsViewController.h"
#include "app/StartWaitingViewController.h"
#include "app/VeneerEngineManager.h"
#include "app/ViewControllerKeyboard.h"
#include "im/base/AppHooks.h"
#include "im/base/ORUToolKits.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/core/ClientCoreSDK.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "im/rest/HttpRestHelper.h"
#include "im/store/MyDataBase.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Keychain.h"
#include "os/LocalNotifications.h"
#include "os/Log.h"
#include "os/Reachability.h"
#include "os/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/HostPalette.h"
#include "ui/ProgressHUD.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("【AppDelegate】");
const QString kUid = QStringLiteral("im_user_uid");
const QString kImToken = QStringLiteral("im_user_token");
const QString kNickname = QStringLiteral("im_user_nickname");
const QString kSex = QStringLiteral("im_user_sex");
const QString kAvatar = QStringLiteral("im_user_avatar_filename");
const QString kMaxFriend = QStringLiteral("im_user_max_friend");
const QString kWhatsUp = QStringLiteral("im_user_whats_up");
const QString kDesc = QStringLiteral("im_user_desc");
const QString kLastLoginUid = QStringLiteral("__last_login_uid__");
// The account (its e-mail address) the stored IM identity was made for.
const QString kImOwner = QStringLiteral("im_user_owner_email");

AppDelegate* gShared = nullptr;

QString savedEmailKey()
{
    return QString::fromLatin1(LoginVeneerViewController::kSavedEmailKey);
}

// The IM token lives in the keychain; a copy an older installation left in
// user defaults is moved there first.
QString storedImToken()
{
    UserDefaultsToolKits::moveCredentialToKeychain(kImToken);
    return Keychain::standard().get(kImToken).value_or(QString());
}

// A path has no spaces to wrap at: a zero-width space after each of its
// separators lets a message's lines break inside it instead of running off
// both edges of an alert.
QString breakablePath(const QString& path)
{
    QString out;
    out.reserve(path.size() * 5 / 4);
    for (const QChar c : path) {
        out += c;
        if (c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            out += QChar(0x200B);
    }
    return out;
}

PLoginInfo loginInfoOf(const QString& uid, const QString& token)
{
    PLoginInfo info;
    info.loginUserId = uid;
    info.loginToken = token.isNull() ? QString(QLatin1String("")) : token;
    return info;
}

} // namespace

AppDelegate* AppDelegate::sharedInstance()
{
    return gShared;
}

DispatchQueue& AppDelegate::imStartQueue()
{
    static std::shared_ptr<DispatchQueue> queue = DispatchQueue::serial(QString::fromLatin1(kIMStartQueue));
    return *queue;
}

AppDelegate::AppDelegate(std::shared_ptr<IMClientBridge> im, QObject* parent)
    : QObject(parent)
    , im_(im ? std::move(im) : std::make_shared<IMClientManagerBridge>())
{
    gShared = this;
    QPointer<AppDelegate> weak(this);
    AppHooks::setMainViewControllerProvider(
        [weak]() -> ViewController* { return weak ? weak->getMainViewController() : nullptr; });
    LanguageManager::provideAppTexts();
}

AppDelegate::~AppDelegate()
{
    if (gShared == this)
        gShared = nullptr;
    AppHooks::setMainViewControllerProvider({});
    AppHooks::setLocalizedStringProvider({});
}

bool AppDelegate::didFinishLaunchingWithOptions()
{
    LocalNotifications& notifications = LocalNotifications::instance();
    QPointer<AppDelegate> weak(this);
    notifications.setResponseHandler([weak](const LocalNotificationRequest& response) {
        if (weak)
            weak->didReceiveNotificationResponse(response);
    });
    notifications.requestAuthorization(
        LocalNotifications::Badge | LocalNotifications::Sound | LocalNotifications::Alert,
        [](bool granted, const QString& error) {
            if (!error.isEmpty())
                return;
            Log::info(kTag + QStringLiteral("注册远程推送 (授权=%1)").arg(int(granted)));
        });
    notifications.removeAllDelivered();
    notifications.removeAllPending();
    notifications.setBadgeNumber(0);
    Log::info(kTag + QStringLiteral("日志已安装"));
    const QString mapKey = Config::instance().string(QStringLiteral("startup.mapsApiKey"));
    Log::info(kTag + QStringLiteral("地图 SDK key %1").arg(Log::redact(mapKey)));
    return true;
}

void AppDelegate::bootstrapMainWindow(ApplicationWindow* window)
{
    window_ = window;
    showVeneerLaunchPage();
    window->makeKeyAndVisible();
    tellOfDamagedDefaults();
}

void AppDelegate::presentNotice(ViewController* over, const QString& name, const QString& titleKey, const QString& text)
{
    if (!over)
        return;
    const LanguageManager& texts = LanguageManager::sharedManager();
    auto* alert = new AlertController(texts.localizedString(titleKey), text);
    alert->setObjectName(name);
    alert->addAction({ texts.localizedString(QStringLiteral("general_ok")), AlertAction::Style::Default, {} });
    over->presentViewController(alert, true);
}

void AppDelegate::tellOfDamagedDefaults()
{
    // Settings that could not be read make this start a first launch: the
    // user is told why, and where the old file was kept.
    const QString kept = UserDefaults::standard().damagedCopyPath();
    if (kept.isEmpty() || !window_)
        return;
    presentNotice(window_->rootViewController(), QStringLiteral("defaultsDamagedAlert"),
        QStringLiteral("defaults_damaged_title"),
        LanguageManager::sharedManager().localizedString(QStringLiteral("defaults_damaged")).arg(breakablePath(kept)));
}

void AppDelegate::tellOfStoreEvent(const MyDataBase::StoreEvent& event)
{
    if (!window_)
        return;
    const LanguageManager& texts = LanguageManager::sharedManager();
    if (event.kind == MyDataBase::StoreEvent::Kind::DamagedFileKeptAside) {
        // The history goes on in a fresh store; the kept files' location can
        // be taken along (to a backup, or to support) before it is forgotten.
        ViewController* over = window_->topMostViewController();
        if (!over)
            return;
        // A damaged log lost the last messages stored: the person is told
        // that some may be missing from the new history.
        const QString what = event.lastWritesLost ? QStringLiteral("message_store_log_damaged")
                                                  : QStringLiteral("message_store_damaged");
        auto* alert = new AlertController(texts.localizedString(QStringLiteral("message_store_damaged_title")),
            texts.localizedString(what).arg(breakablePath(event.detail)));
        alert->setObjectName(QStringLiteral("messageStoreDamagedAlert"));
        alert->addAction(
            { texts.localizedString(QStringLiteral("message_store_continue")), AlertAction::Style::Default, {} });
        QPointer<AppDelegate> weak(this);
        const QString kept = event.detail;
        alert->addAction({ texts.localizedString(QStringLiteral("message_store_copy_location")),
            AlertAction::Style::Default, [weak, kept] {
                QGuiApplication::clipboard()->setText(kept);
                if (weak)
                    weak->showToastInfo(
                        LanguageManager::sharedManager().localizedString(QStringLiteral("chat_copied")));
            } });
        over->presentViewController(alert, true);
    } else
        presentNotice(window_->topMostViewController(), QStringLiteral("messageStoreFailedAlert"),
            QStringLiteral("message_store_failed_title"),
            texts.localizedString(QStringLiteral("message_store_failed")));
}

void AppDelegate::showVeneerLaunchPage()
{
    LaunchVeneerViewController* launch = LaunchVeneerViewController::create();
    QPointer<AppDelegate> weak(this);
    launch->onLaunchComplete = [weak](bool showLogin) {
        DispatchQueue::main().async([weak, showLogin] {
            if (!weak)
                return;
            if (showLogin) {
                Log::info(kTag + QStringLiteral("需要登录"));
                weak->switchToLoginViewController();
            } else {
                Log::info(kTag + QStringLiteral("用户已登录"));
                weak->initIMAndSwitchToMain();
            }
        });
    };
    if (window_)
        window_->setRootViewController(launch);
}

namespace {
std::function<ViewController*()>& nativeLoginMaker()
{
    static std::function<ViewController*()> maker;
    return maker;
}
} // namespace

void AppDelegate::setNativeLoginMaker(std::function<ViewController*()> maker)
{
    nativeLoginMaker() = std::move(maker);
}

void AppDelegate::switchToNativeLoginViewController()
{
    if (!nativeLoginMaker() || !window_)
        return;
    window_->setRootViewController(new HostNavigationController(nativeLoginMaker()()));
    mainViewController_ = nullptr;
}

void AppDelegate::switchToLoginViewController()
{
    if (Config::instance().boolean(QStringLiteral("startup.nativeLogin")) && nativeLoginMaker()) {
        switchToNativeLoginViewController();
        return;
    }
    LoginVeneerViewController* login = LoginVeneerViewController::create();
    QPointer<AppDelegate> weak(this);
    login->onLoginSuccess = [weak](const QString& email, const QString&, const QString&) {
        Log::info(kTag + QStringLiteral("登录成功 %1").arg(Log::redact(email)));
        DispatchQueue::main().async([weak] {
            if (weak)
                weak->initIMAndSwitchToMain();
        });
    };
    if (window_)
        window_->setRootViewController(login);
    mainViewController_ = nullptr;
}

void AppDelegate::initIMAndSwitchToMain()
{
    if (window_)
        window_->setRootViewController(new StartWaitingViewController);
    QPointer<AppDelegate> weak(this);
    imStartQueue().async([weak] {
        if (!weak)
            return;
        MyDataBase::sharedInstance();
        weak->im_->initQuorvalink();
        weak->ensureIMUserInfoAndConnect([weak] {
            if (weak)
                weak->switchToMainViewController();
        });
    });
}

void AppDelegate::ensureIMUserInfoAndConnect(std::function<void()> thenOnMain)
{
    QPointer<AppDelegate> weak(this);
    std::shared_ptr<IMClientBridge> im = im_;
    ensureIMUserInfoWithCompletion([weak, im, thenOnMain] {
        const auto user = im->localUserInfo();
        if (user && !user->user_uid().isEmpty()) {
            if (weak)
                weak->connectToIMServer();
        } else {
            Log::warn(kTag + QStringLiteral("没有 IM 用户，跳过 IM 连接"));
        }
        DispatchQueue::main().async(thenOnMain);
    });
}

void AppDelegate::retryIMLogin()
{
    if (imLoginRetrying_ || !mainViewController_)
        return;
    imLoginRetrying_ = true;
    Log::info(kTag + QStringLiteral("重试 IM HTTP 登录"));
    QPointer<AppDelegate> weak(this);
    imStartQueue().async([weak] {
        if (!weak)
            return;
        weak->ensureIMUserInfoAndConnect([weak] {
            if (!weak)
                return;
            weak->imLoginRetrying_ = false;
            if (weak->keyringLockedAtIMStart_.exchange(false))
                weak->tellOfLockedKeyring();
            weak->tellOfFailedIMLoginIfAny();
        });
    });
}

void AppDelegate::tellOfFailedIMLoginIfAny()
{
    if (!imLoginFailedAtIMStart_.exchange(false)) {
        if (const auto user = im_->localUserInfo(); user && !user->user_uid().isEmpty())
            imLoginWaitsForRetry_ = false;
        return;
    }
    imLoginWaitsForRetry_ = true;
    // The natural moment to try again: the network is back. Watched from the
    // first failure on, so the network stack stays out of a normal start.
    if (!watchingNetworkForIMLogin_) {
        watchingNetworkForIMLogin_ = true;
        QPointer<AppDelegate> weak(this);
        connect(&Reachability::instance(), &Reachability::statusChanged, this, [weak](int status) {
            if (weak && status != Reachability::NotReachable && weak->imLoginWaitsForRetry_)
                weak->retryIMLogin();
        });
    }
    if (!window_ || !mainViewController_)
        return;
    ViewController* over = window_->topMostViewController();
    // A try that failed again while the notice is still up says nothing new.
    if (!over || over->objectName() == QLatin1String("imLoginFailedAlert"))
        return;
    const LanguageManager& texts = LanguageManager::sharedManager();
    auto* alert = new AlertController(texts.localizedString(QStringLiteral("im_http_login_failed_title")),
        texts.localizedString(QStringLiteral("im_http_login_failed")));
    alert->setObjectName(QStringLiteral("imLoginFailedAlert"));
    QPointer<AppDelegate> weak(this);
    alert->addAction({ texts.localizedString(QStringLiteral("general_retry")), AlertAction::Style::Default, [weak] {
                          if (weak)
                              weak->retryIMLogin();
                      } });
    alert->addAction({ texts.localizedString(QStringLiteral("general_cancel")), AlertAction::Style::Cancel, {} });
    over->presentViewController(alert, true);
}

void AppDelegate::switchToMainViewController()
{
    if (!mainViewController_)
        mainViewController_ = new MainTabsViewController(im_);
    if (window_)
        window_->setRootViewController(mainViewController_);
    // What became of the message store is told over the main tabs: an alert
    // over the waiting screen would go with it. Earlier news waits until now.
    QPointer<AppDelegate> weak(this);
    MyDataBase::setStoreObserver([weak](const MyDataBase::StoreEvent& event) {
        if (weak)
            weak->tellOfStoreEvent(event);
    });
    if (keyringLockedAtIMStart_.exchange(false))
        tellOfLockedKeyring();
    tellOfFailedIMLoginIfAny();
}

void AppDelegate::ensureIMUserInfoWithCompletion(std::function<void()> completion)
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString uid = defaults.stringForKey(kUid);
    const QString email = defaults.stringForKey(savedEmailKey());
    const QString productToken = EmailLoginAPIManager::sharedInstance().getStoredToken();
    UserDefaultsToolKits::moveCredentialToKeychain(kImToken);
    const Keychain::Lookup imToken = Keychain::standard().lookup(kImToken);
    if (imToken.status == Keychain::Status::Unreadable) {
        // Out of reach is not gone: a fresh IM login would only end in
        // "token expired"; the user has to unlock the keyring.
        Log::warn(kTag + QStringLiteral("钥匙串已锁定或无法读取，IM 身份暂不可用"));
        keyringLockedAtIMStart_ = true;
        completion();
        return;
    }
    // The stored identity stands only with its token, and only for the
    // account it was made for: a copied home or a lost keyring would connect
    // as someone else, or with nothing.
    const bool hasToken = imToken.status == Keychain::Status::Found && !imToken.value.isEmpty();
    const bool ownedHere = email.isEmpty() || defaults.stringForKey(kImOwner).compare(email, Qt::CaseInsensitive) == 0;
    if (!uid.isEmpty() && !uid.contains(QLatin1Char('@')) && hasToken && ownedHere) {
        Log::info(kTag + QStringLiteral("已有有效的 IM 用户 %1").arg(uid));
        restoreUserInfoIfNeeded();
        completion();
        return;
    }
    if (!productToken.isEmpty() && !email.isEmpty()) {
        if (!uid.isEmpty()) {
            Log::info(kTag + QStringLiteral("保存的 IM 用户 %1 不属于当前账号或没有 token，重新登录 IM").arg(uid));
            forgetIMUserInfo();
        }
        QPointer<AppDelegate> weak(this);
        loginToIMServerWithEmail(email, productToken, [weak, completion](bool ok) {
            if (!ok && weak) {
                weak->restoreUserInfoIfNeeded();
                // Without a kept IM user the chats cannot connect: the main
                // tabs tell it once they show.
                const auto user = weak->im_->localUserInfo();
                if (!user || user->user_uid().isEmpty())
                    weak->imLoginFailedAtIMStart_ = true;
            }
            completion();
        });
        return;
    }
    Log::info(kTag + QStringLiteral("没有产品 token，无法登录 IM"));
    restoreUserInfoIfNeeded();
    completion();
}

void AppDelegate::forgetIMUserInfo()
{
    UserDefaults& defaults = UserDefaults::standard();
    for (const QString& key : { kUid, kNickname, kSex, kAvatar, kMaxFriend, kWhatsUp, kDesc, kImOwner })
        defaults.removeObjectForKey(key);
    defaults.synchronize();
    Keychain::standard().remove(kImToken);
    if (const auto user = im_->localUserInfo(); user && !user->user_uid().isEmpty())
        im_->setLocalUserInfo(nullptr);
}

AlertController* AppDelegate::keyringLockedAlert(std::function<void()> tryAgain, KeyringLogin login)
{
    const LanguageManager& texts = LanguageManager::sharedManager();
    auto* alert = new AlertController(texts.localizedString(QStringLiteral("keyring_locked_title")),
        texts.localizedString(login == KeyringLogin::New ? QStringLiteral("keyring_locked_new_login")
                                                         : QStringLiteral("keyring_locked")));
    alert->setObjectName(QStringLiteral("keyringLockedAlert"));
    alert->addAction({ texts.localizedString(QStringLiteral("keyring_locked_retry")), AlertAction::Style::Default,
        std::move(tryAgain) });
    // A keyring that stays locked would bring the notice back at every try:
    // the person can always leave, by the same clean exit as the system's.
    alert->addAction({ texts.localizedString(QStringLiteral("keyring_locked_quit")), AlertAction::Style::Cancel, [] {
                          Log::info(kTag + QStringLiteral("密钥环已锁定，用户选择退出应用"));
                          QCoreApplication::quit();
                      } });
    return alert;
}

void AppDelegate::tellOfLockedKeyring()
{
    if (!window_)
        return;
    QPointer<AppDelegate> weak(this);
    window_->topMostViewController()->presentViewController(keyringLockedAlert([weak] {
        if (weak)
            weak->initIMAndSwitchToMain();
    }),
        true);
}

void AppDelegate::loginToIMServerWithEmail(
    const QString& email, const QString& token, std::function<void(bool)> completion)
{
    const QVariantMap loginInfo {
        { QStringLiteral("loginType"), QStringLiteral("0") },
        { QStringLiteral("loginName"), email },
        { QStringLiteral("loginPsw"), token },
        { QStringLiteral("deviceInfo"),
            QStringLiteral("iOS设备") }, // text-check: allow (device field the IM server expects)
        { QStringLiteral("appKey"), Config::instance().string(QStringLiteral("startup.imAppKey")) },
    };
    std::shared_ptr<IMClientBridge> im = im_;
    HttpRestHelper::sharedInstance().submitLoginToServerV2(QVariant(loginInfo),
        [im, email, completion](bool success, const QVariant& reply, RestOutcome) {
            // "authed_info" comes as a JSON object or as its text.
            const QVariant authed = reply.toMap().value(QStringLiteral("authed_info"));
            std::shared_ptr<UserEntity> user;
            if (success && reply.isValid() && authed.isValid()) {
                user = authed.typeId() == QMetaType::QString ? ORUToolKits::fromJSON<UserEntity>(authed.toString())
                                                             : ORUToolKits::fromDictionaryToObject<UserEntity>(authed);
            }
            if (!user || user->user_uid().isEmpty()) {
                Log::warn(kTag + QStringLiteral("IM HTTP 登录失败"));
                completion(false);
                return;
            }
            saveIMUserInfo(*user);
            UserDefaults::standard().setString(kImOwner, email);
            UserDefaults::standard().synchronize();
            Log::info(kTag
                + QStringLiteral("IM HTTP 登录成功 uid=%1 token=%2").arg(user->user_uid(), Log::redact(user->token())));
            im->setLocalUserInfo(user);
            ClientCoreSDK::sharedInstance().setCurrentLoginInfo(loginInfoOf(user->user_uid(), user->token()));
            im->refreshFriendsDataAsync();
            completion(true);
        },
        nullptr, false, {});
}

void AppDelegate::saveIMUserInfo(const UserEntity& user)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(kUid, user.user_uid());
    if (!user.token().isEmpty())
        Keychain::standard().set(kImToken, user.token());
    defaults.setString(kNickname, user.nickname());
    const auto storeIfSet = [&defaults](const QString& key, const QString& value) {
        if (!value.isEmpty())
            defaults.setString(key, value);
    };
    storeIfSet(kSex, user.user_sex());
    storeIfSet(kAvatar, user.userAvatarFileName());
    storeIfSet(kMaxFriend, user.maxFriend());
    storeIfSet(kWhatsUp, user.whatsUp());
    storeIfSet(kDesc, user.userDesc());
    defaults.synchronize();
}

void AppDelegate::restoreUserInfoIfNeeded()
{
    if (const auto user = im_->localUserInfo(); user && !user->user_uid().isEmpty()) {
        ClientCoreSDK::sharedInstance().setCurrentLoginInfo(loginInfoOf(user->user_uid(), user->token()));
        return;
    }
    UserDefaults& defaults = UserDefaults::standard();
    QString uid = defaults.stringForKey(kUid);
    const QString token = storedImToken();
    const QString email = defaults.stringForKey(savedEmailKey());
    const QString nickname = defaults.stringForKey(kNickname);
    if (uid.isEmpty()) {
        if (const auto saved = UserDefaultsToolKits::getDefaultLoginName())
            uid = saved->loginName();
        if (uid.isEmpty()) {
            Log::info(kTag + QStringLiteral("没有已保存的用户"));
            return;
        }
    }
    if (uid.contains(QLatin1Char('@'))) {
        Log::warn(kTag + QStringLiteral("保存的 uid 是邮箱，真实 uid 须由 IM HTTP 登录获得"));
        defaults.removeObjectForKey(kUid);
        defaults.synchronize();
        return;
    }
    const auto orDefault = [&defaults](const QString& key, const QString& fallback) {
        const QString value = defaults.stringForKey(key);
        return value.isEmpty() ? fallback : value;
    };
    auto user = std::make_shared<UserEntity>();
    user->setUser_uid(uid);
    user->setUser_mail(email.isNull() ? QString(QLatin1String("")) : email);
    user->setNickname(nickname.isEmpty() ? uid : nickname);
    user->setToken(token);
    user->setUser_sex(orDefault(kSex, QStringLiteral("1")));
    user->setUserAvatarFileName(defaults.stringForKey(kAvatar));
    user->setMaxFriend(orDefault(kMaxFriend, QStringLiteral("200")));
    user->setWhatsUp(orDefault(kWhatsUp, QString(QLatin1String(""))));
    user->setUserDesc(orDefault(kDesc, QString(QLatin1String(""))));
    im_->setLocalUserInfo(user);
    ClientCoreSDK::sharedInstance().setCurrentLoginInfo(loginInfoOf(uid, token));
}

void AppDelegate::connectToIMServer()
{
    const auto user = im_->localUserInfo();
    if (!user || user->user_uid().isEmpty()) {
        Log::warn(kTag + QStringLiteral("没有 IM 用户，无法连接 IM 服务器"));
        return;
    }
    const int code = im_->sendLogin(loginInfoOf(user->user_uid(), user->token()));
    if (code == 0)
        Log::info(kTag + QStringLiteral("IM 登录请求已发出 uid=%1").arg(user->user_uid()));
    else
        Log::warn(kTag + QStringLiteral("IM 登录请求发送失败，错误码 %1").arg(code));
}

void AppDelegate::logout(bool keepDeviceToken)
{
    const auto user = im_->localUserInfo();
    const QVariantMap logoutInfo {
        { QStringLiteral("uid"), user ? user->user_uid() : QString() },
        { QStringLiteral("deviceInfo"), QStringLiteral("just at ios device!") },
        { QStringLiteral("osType"), QStringLiteral("1") },
        { QStringLiteral("dontClearDeviceToken"), keepDeviceToken ? QStringLiteral("1") : QStringLiteral("0") },
    };
    HttpRestHelper::sharedInstance().submitLogoutToServer(QVariant(logoutInfo));
    MyDataBase::clean();
    im_->clearBigFileDownloads();
    im_->doLogoutIMServer();
    LocalNotifications& notifications = LocalNotifications::instance();
    notifications.setBadgeNumber(0);
    im_->cancelAllLocalPush();
    EmailLoginAPIManager::sharedInstance().clearTokens();
    VeneerEngineManager::sharedInstance().destroyAllEngines();

    UserDefaults& defaults = UserDefaults::standard();
    defaults.removeObjectForKey(kUid);
    defaults.removeObjectForKey(kNickname);
    defaults.removeObjectForKey(kAvatar);
    Keychain::standard().remove(kImToken);
    defaults.removeObjectForKey(kImToken);
    defaults.removeObjectForKey(kLastLoginUid);
    defaults.removeObjectForKey(kImOwner);
    defaults.removeObjectForKey(savedEmailKey());
    defaults.removeObjectForKey(EmailLoginAPIManager::kTokenKey);
    defaults.removeObjectForKey(EmailLoginAPIManager::kRefreshTokenKey);
    defaults.synchronize();
    mainViewController_ = nullptr;
    imLoginWaitsForRetry_ = false;
    imLoginFailedAtIMStart_ = false;
    Log::info(kTag + QStringLiteral("已退出登录"));
}

void AppDelegate::applicationWillTerminate()
{
    im_->doLogoutIMServer();
    LocalNotifications::instance().setBadgeNumber(0);
    MyDataBase::closeAtExit();
}

QString AppDelegate::formatDeviceToken(const QByteArray& deviceToken)
{
    // Eight big-endian 32-bit words as "%08x" each: the bytes in order, two hex digits each.
    return QString::fromLatin1(deviceToken.toHex());
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken)
{
    if (deviceToken.isEmpty()) {
        Log::warn(kTag + QStringLiteral("没有推送 token"));
        return;
    }
    currentDeviceToken_ = formatDeviceToken(deviceToken);
    UserDefaultsToolKits::saveDeviceTokenForPush(currentDeviceToken_);
    Log::info(kTag + QStringLiteral("推送 token %1").arg(Log::redact(currentDeviceToken_)));
}

void AppDelegate::didReceiveNotificationResponse(const LocalNotificationRequest& response)
{
    Log::info(kTag
        + QStringLiteral("本地通知被点击 %1 %2")
            .arg(response.identifier,
                QString::fromUtf8(
                    QJsonDocument(QJsonObject::fromVariantMap(response.userInfo)).toJson(QJsonDocument::Compact))));
    if (auto* tabs = qobject_cast<MainTabsViewController*>(mainViewController_.data()))
        tabs->openChatOf(response.userInfo);
}

void AppDelegate::showToastInfo(const QString& text)
{
    showToast(LanguageManager::sharedManager().localizedString(QStringLiteral("general_prompt")), text);
}

void AppDelegate::showToastWarn(const QString& text)
{
    showToast(LanguageManager::sharedManager().localizedString(QStringLiteral("general_warn")), text);
}

void AppDelegate::showToastError(const QString& text)
{
    showToast(LanguageManager::sharedManager().localizedString(QStringLiteral("general_error")), text);
}

void AppDelegate::showToast(const QString& title, const QString& content)
{
    E_showToastInfo(title, content, window_ ? window_->contentView() : nullptr);
}

void AppDelegate::showUserDefineToast_OK(const QString& text, std::function<void()> atHide)
{
    if (window_)
        ProgressHUD::showCheckmark(window_->contentView(), text, std::move(atHide));
}

void AppDelegate::showGlobalHUD(bool show)
{
    if (show)
        ProgressHUD::showGlobal();
    else
        ProgressHUD::hideGlobal();
}

void AppDelegate::showLocalPush(const QString& title, const QString& body, const QString& identifier, bool playSound)
{
    LocalNotificationRequest request;
    request.identifier = identifier;
    request.title = title;
    request.body = QStringLiteral("💡") + body;
    request.sound = playSound && UserDefaultsToolKits::isAPPMsgToneOpen();
    LocalNotifications::instance().add(request);
    Log::info(kTag + QStringLiteral("本地通知已添加 %1").arg(identifier));
}

void AppDelegate::showGuideView()
{
    if (!window_)
        return;
    auto* guide = new QWidget(window_->contentView());
    guide->setObjectName(QStringLiteral("guide"));
    guide->setGeometry(window_->contentView()->rect());
    guide->setStyleSheet(hostpalette::sheet(QStringLiteral("background-color: @white;")));
    auto* layout = new QVBoxLayout(guide);
    auto* pages = new QStackedWidget(guide);
    for (const char* name : { "help_one.png", "help_two.png", "help_three.png", "help_four.png" }) {
        auto* page = new QLabel(guide);
        const QPixmap image(QStringLiteral(":/guide/%1").arg(QLatin1String(name)));
        if (image.isNull())
            page->setText(QLatin1String(name));
        else
            page->setPixmap(image);
        page->setAlignment(Qt::AlignCenter);
        pages->addWidget(page);
    }
    layout->addWidget(pages, 1);
    auto* enter
        = new QPushButton(LanguageManager::sharedManager().localizedString(QStringLiteral("guide_enter")), guide);
    enter->setObjectName(QStringLiteral("guide.enter"));
    enter->setStyleSheet(
        hostpalette::sheet(QStringLiteral("color: @white; background-color: @red47;"
                                          " border: 1px solid @red47; border-radius: 6px; padding: 8px;")));
    layout->addWidget(enter);
    QObject::connect(enter, &QPushButton::clicked, guide, [guide, pages] {
        if (pages->currentIndex() + 1 < pages->count())
            pages->setCurrentIndex(pages->currentIndex() + 1);
        else
            guide->deleteLater();
    });
    guide->show();
    guide->raise();
}
