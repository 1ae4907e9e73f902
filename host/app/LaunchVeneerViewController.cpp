#include "app/LaunchVeneerViewController.h"

#include "app/AppDelegate.h"
#include "app/ProductTokens.h"
#include "app/VeneerPreferences.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "os/Clock.h"
#include "os/DispatchQueue.h"
#include "os/Keychain.h"
#include "os/Log.h"
#include "os/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/HostPalette.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using veneer::MethodCall;
using veneer::MethodReply;

namespace {
const QString kTag = QStringLiteral("【LaunchVeneer】");
}

LaunchVeneerViewController* LaunchVeneerViewController::create()
{
    return new LaunchVeneerViewController(
        makeStandaloneEngine(QString::fromLatin1(kEngineName), QString::fromLatin1(kEntryPoint), kTag));
}

LaunchVeneerViewController::LaunchVeneerViewController(std::shared_ptr<veneer::Engine> engine)
    : VeneerViewController(std::move(engine))
{
    buildMethodTable();
    // The channel is open before the event loop delivers the flow's first call.
    openChannel(methodChannel_, QString::fromLatin1(kChannel),
        [this](const MethodCall& call, MethodReply reply) { handleMethodCall(call, reply); });
}

void LaunchVeneerViewController::viewDidLoad()
{
    setViewBackgroundColor(hostpalette::launch::page);
}

void LaunchVeneerViewController::buildMethodTable()
{
    using Args = const QVariantMap&;
    methods_.add(QStringLiteral("isFirstLaunch"), [](Args, MethodReply& reply) {
        reply.success(!UserDefaults::standard().boolForKey(
            VeneerPreferences::userDefaultsKey(QStringLiteral("has_completed_onboarding"))));
    });
    methods_.add(QStringLiteral("checkAutoLogin"), [this](Args, MethodReply& reply) { checkAutoLogin(reply); });
    methods_.add(QStringLiteral("navigateToLogin"), [this](Args, MethodReply& reply) {
        handleLaunchComplete(true);
        reply.success(true);
    });
    methods_.add(QStringLiteral("navigateToMain"), [this](Args, MethodReply& reply) {
        handleLaunchComplete(false);
        reply.success(true);
    });
    methods_.add(QStringLiteral("requestPermissions"), [](Args, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("requestPermissions: 系统会在首次使用时询问权限"));
        reply.success(true);
    });
    methods_.add(QStringLiteral("onLaunchComplete"), [this](Args args, MethodReply& reply) {
        handleLaunchComplete(args.value(QStringLiteral("shouldShowLogin")).toBool());
        reply.success(true);
    });
    methods_.add(
        QStringLiteral("checkLoginStatus"), [](Args, MethodReply& reply) { reply.success(checkLoginStatus()); });
    methods_.add(QStringLiteral("getAuthToken"), [](Args, MethodReply& reply) {
        reply.success(ProductTokens::asValue(EmailLoginAPIManager::sharedInstance().getStoredToken()));
    });
    VeneerPreferences::serve(methods_, kTag);
}

void LaunchVeneerViewController::handleMethodCall(const MethodCall& call, MethodReply reply)
{
    Log::info(kTag + QStringLiteral("收到方法调用: %1").arg(call.method));
    if (!methods_.dispatch(call, reply))
        reply.notImplemented();
}

void LaunchVeneerViewController::checkAutoLogin(MethodReply reply)
{
    EmailLoginAPIManager& client = EmailLoginAPIManager::sharedInstance();
    if (Keychain::standard().lookup(EmailLoginAPIManager::kTokenKey).status == Keychain::Status::Unreadable) {
        // A locked keyring hides the login, it does not end it: the login
        // page would make the user log in again for nothing.
        Log::warn(kTag + QStringLiteral("checkAutoLogin: 钥匙串已锁定或无法读取"));
        reply.success(QStringLiteral("checking"));
        waitForKeyring();
        return;
    }
    const QString token = client.getStoredToken();
    if (token.isEmpty()) {
        Log::info(kTag + QStringLiteral("checkAutoLogin: 没有 token"));
        reply.success(QStringLiteral("no_token"));
        return;
    }
    reply.success(QStringLiteral("checking"));
    answerAutoLogin(token, client.getStoredRefreshToken());
}

void LaunchVeneerViewController::waitForKeyring()
{
    QPointer<LaunchVeneerViewController> weak(this);
    presentViewController(AppDelegate::keyringLockedAlert([weak] {
        if (!weak)
            return;
        if (Keychain::standard().lookup(EmailLoginAPIManager::kTokenKey).status == Keychain::Status::Unreadable) {
            weak->waitForKeyring();
            return;
        }
        EmailLoginAPIManager& client = EmailLoginAPIManager::sharedInstance();
        const QString token = client.getStoredToken();
        if (token.isEmpty())
            weak->sendAutoLoginResult(false);
        else
            weak->answerAutoLogin(token, client.getStoredRefreshToken());
    }),
        true);
}

void LaunchVeneerViewController::answerAutoLogin(const QString& token, const QString& refresh)
{
    const bool expired = isJwtExpired(token);
    QPointer<LaunchVeneerViewController> weak(this);
    if (expired && !refresh.isEmpty()) {
        Log::info(kTag + QStringLiteral("checkAutoLogin: token 已过期，尝试刷新"));
        DispatchQueue::global().async([weak, refresh] {
            const QString fresh = EmailLoginAPIManager::sharedInstance().refreshTokenSync(refresh);
            DispatchQueue::main().async([weak, ok = !fresh.isEmpty()] {
                Log::info(kTag + (ok ? QStringLiteral("刷新 token 成功") : QStringLiteral("刷新 token 失败")));
                if (weak)
                    weak->sendAutoLoginResult(ok);
            });
        });
        return;
    }
    Log::info(kTag
        + (expired ? QStringLiteral("checkAutoLogin: token 已过期且没有 refresh token")
                   : QStringLiteral("checkAutoLogin: token 有效")));
    DispatchQueue::main().after(kAutoLoginAnswerDelayMs, [weak, token] {
        if (weak)
            weak->sendAutoLoginResult(!isJwtExpired(token));
    });
}

void LaunchVeneerViewController::sendAutoLoginResult(bool loggedIn)
{
    Log::info(
        kTag + QStringLiteral("onAutoLoginResult %1").arg(loggedIn ? QStringLiteral("true") : QStringLiteral("false")));
    if (methodChannel_)
        methodChannel_->invokeMethod(QStringLiteral("onAutoLoginResult"), loggedIn);
}

void LaunchVeneerViewController::handleLaunchComplete(bool showLogin)
{
    if (onLaunchComplete) {
        onLaunchComplete(showLogin);
        return;
    }
    DispatchQueue::main().async([showLogin] {
        AppDelegate* app = AppDelegate::sharedInstance();
        if (!app)
            return;
        if (showLogin)
            app->switchToLoginViewController();
        else
            app->switchToMainViewController();
    });
}

bool LaunchVeneerViewController::checkLoginStatus()
{
    return !EmailLoginAPIManager::sharedInstance().getStoredToken().isEmpty();
}

bool LaunchVeneerViewController::isJwtExpired(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return true;
    QString payload = parts.at(1);
    payload.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    if (payload.size() % 4 == 3)
        payload += QLatin1Char('=');
    else if (payload.size() % 4 == 2)
        payload += QStringLiteral("==");
    const auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded);
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("exp")))
        return false;
    // Compared as doubles: an "exp" from outside may lie beyond any integer's range.
    const double exp = doc.object().value(QStringLiteral("exp")).toDouble();
    const double now = double(Clock::current().nowMs() / 1000);
    if (now >= exp - kExpiryMarginSeconds) {
        Log::info(kTag + QStringLiteral("token 已过期 %1 秒").arg(now - exp, 0, 'f', 0));
        return true;
    }
    Log::info(kTag + QStringLiteral("token 还剩 %1 秒").arg(exp - now, 0, 'f', 0));
    return false;
}
