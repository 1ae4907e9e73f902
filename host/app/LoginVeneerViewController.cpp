#include "app/LoginVeneerViewController.h"

#include "app/AppDelegate.h"
#include "app/IMClientBridge.h"
#include "app/VeneerPreferences.h"

#include "im/base/UserEntity.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "os/Log.h"
#include "os/UserDefaults.h"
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
    openChannel(methodChannel_, QString::fromLatin1(kChannel),
                [this](const MethodCall& call, MethodReply reply) { handleMethodCall(call, reply); });
}

void LoginVeneerViewController::viewDidLoad()
{
    view()->setStyleSheet(QStringLiteral("background-color: rgb(15, 23, 42);"));
}

void LoginVeneerViewController::viewWillAppear(bool)
{
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

void LoginVeneerViewController::handleMethodCall(const MethodCall& call, MethodReply reply)
{
    const QString& m = call.method;
    const QVariantMap args = call.arguments.toMap();
    if (m == QLatin1String("onLoginSuccess")) {
        const QString email = args.value(QStringLiteral("email")).toString();
        Log::info(kTag + QStringLiteral("登录成功: %1").arg(Log::redact(email)));
        handleLoginSuccess(email, args.value(QStringLiteral("token")).toString(),
                           args.value(QStringLiteral("refreshToken")).toString());
        reply.success(true);
    } else if (m == QLatin1String("savePreference")) {
        reply.success(VeneerPreferences::save(args, kTag));
    } else if (m == QLatin1String("getPreference")) {
        reply.success(VeneerPreferences::get(args, kTag));
    } else if (m == QLatin1String("onBackPressed")) {
        dismissViewController(true);
        reply.success(true);
    } else {
        reply.notImplemented();
    }
}

void LoginVeneerViewController::handleLoginSuccess(const QString& email, const QString& token,
                                                   const QString& refreshToken)
{
    EmailLoginAPIManager::sharedInstance().setTokens(token, refreshToken);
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
}
