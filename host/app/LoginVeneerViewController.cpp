#include "app/LoginVeneerViewController.h"

#include "app/AppDelegate.h"
#include "app/IMClientBridge.h"
#include "app/LanguageManager.h"
#include "app/VeneerPreferences.h"
#include "im/base/UserEntity.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "os/Keychain.h"
#include "os/Log.h"
#include "os/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QPointer>

using veneer::MethodCall;
using veneer::MethodReply;

namespace {
const QString kTag = QStringLiteral("【LoginVeneer】");
}

LoginVeneerViewController* LoginVeneerViewController::create()
{
    return new LoginVeneerViewController(
        makeStandaloneEngine(QString::fromLatin1(kEngineName), QString::fromLatin1(kEntryPoint), kTag));
}

LoginVeneerViewController::LoginVeneerViewController(std::shared_ptr<veneer::Engine> engine)
    : VeneerViewController(std::move(engine))
{
    buildMethodTable();
    openChannel(methodChannel_, QString::fromLatin1(kChannel),
        [this](const MethodCall& call, MethodReply reply) { handleMethodCall(call, reply); });
}

void LoginVeneerViewController::viewDidLoad()
{
    setViewBackgroundColor(hostpalette::launch::page);
}

void LoginVeneerViewController::viewWillAppear(bool)
{
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

void LoginVeneerViewController::buildMethodTable()
{
    using Args = const QVariantMap&;
    methods_.add(QStringLiteral("onLoginSuccess"), [this](Args args, MethodReply& reply) {
        const QString email = args.value(QStringLiteral("email")).toString();
        Log::info(kTag + QStringLiteral("登录成功: %1").arg(Log::redact(email)));
        if (!handleLoginSuccess(email, args.value(QStringLiteral("token")).toString(),
                args.value(QStringLiteral("refreshToken")).toString())) {
            if (keyringLocked_)
                reply.error(QString::fromLatin1(kKeyringLockedCode),
                    QStringLiteral("the keyring is locked; the login's tokens wait until it is unlocked"));
            else
                reply.error(QString::fromLatin1(kSecureStoreFailedCode),
                    QStringLiteral("the login's tokens could not be stored in the keychain"));
            return;
        }
        reply.success(true);
    });
    VeneerPreferences::serve(methods_, kTag);
    methods_.add(QStringLiteral("onBackPressed"), [this](Args, MethodReply& reply) {
        dismissViewController(true);
        reply.success(true);
    });
}

void LoginVeneerViewController::handleMethodCall(const MethodCall& call, MethodReply reply)
{
    if (!methods_.dispatch(call, reply))
        reply.notImplemented();
}

bool LoginVeneerViewController::handleLoginSuccess(
    const QString& email, const QString& token, const QString& refreshToken)
{
    keyringLocked_ = false;
    if (!EmailLoginAPIManager::sharedInstance().setTokens(token, refreshToken)) {
        if (Keychain::standard().locked()) {
            // Nothing is damaged: once the user unlocks the keyring, the
            // login the server gave is stored and goes on.
            keyringLocked_ = true;
            Log::warn(kTag + QStringLiteral("钥匙串已锁定，登录凭据暂无法保存"));
            QPointer<LoginVeneerViewController> weak(this);
            presentViewController(AppDelegate::keyringLockedAlert(
                                      [weak, email, token, refreshToken] {
                                          if (weak)
                                              weak->handleLoginSuccess(email, token, refreshToken);
                                      },
                                      AppDelegate::KeyringLogin::New),
                true);
            return false;
        }
        // Going on would end in "token expired" at every start: the keychain
        // is what has to be fixed, and the user is told so here.
        Log::error(kTag + QStringLiteral("登录凭据无法写入安全存储，登录未完成"));
        AppDelegate::presentNotice(this, QStringLiteral("secureStoreFailedAlert"),
            QStringLiteral("login_secure_store_failed_title"),
            LanguageManager::sharedManager().localizedString(QStringLiteral("login_secure_store_failed")));
        return false;
    }
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(QString::fromLatin1(kSavedEmailKey), email);
    defaults.synchronize();

    // A provisional IM user until the IM HTTP login of the IM start gives the real id.
    auto user = std::make_shared<UserEntity>();
    user->setUser_uid(QString());
    user->setUser_mail(email);
    user->setNickname(email);
    user->setToken(token);
    user->setUser_sex(QStringLiteral("1"));
    if (AppDelegate* app = AppDelegate::sharedInstance())
        app->imClient().setLocalUserInfo(user);

    if (onLoginSuccess)
        onLoginSuccess(email, token, refreshToken);
    return true;
}
