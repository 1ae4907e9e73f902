#include "app/KycVeneerViewController.h"

#include "app/LanguageManager.h"
#include "app/ProductTokens.h"
#include "app/ScreenHostServices.h"
#include "app/VeneerEngineManager.h"
#include "app/VeneerPreferences.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "os/Config.h"
#include "os/Log.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"

#include <QPointer>

using veneer::MethodCall;
using veneer::MethodReply;

namespace {
const QString kTag = QStringLiteral("【KycVeneer】");
}

KycVeneerViewController* KycVeneerViewController::createWithSessionUrl(
    const QString& sessionUrl, const QString& orderNo, const QString& callbackUrl)
{
    const QString callback
        = callbackUrl.isNull() ? Config::instance().string(QStringLiteral("startup.kycCallbackUrl")) : callbackUrl;
    return new KycVeneerViewController(
        VeneerEngineManager::sharedInstance().engineForEntryPoint(kEntryType), sessionUrl, orderNo, callback);
}

KycVeneerViewController* KycVeneerViewController::presentFrom(ViewController* presenter, const QString& sessionUrl,
    const QString& orderNo, const QString& callbackUrl, std::function<void(bool, const QString&)> completion)
{
    KycVeneerViewController* kyc = createWithSessionUrl(sessionUrl, orderNo, callbackUrl);
    kyc->onKycComplete = std::move(completion);
    kyc->setModalPresentationStyle(PresentationStyle::FullScreen);
    presenter->presentViewController(kyc, true);
    return kyc;
}

KycVeneerViewController::KycVeneerViewController(
    std::shared_ptr<veneer::Engine> engine, QString sessionUrl, QString orderNo, QString callbackUrl)
    : VeneerViewController(std::move(engine))
    , sessionUrl_(std::move(sessionUrl))
    , orderNo_(std::move(orderNo))
    , callbackUrl_(std::move(callbackUrl))
{
}

KycVeneerViewController::~KycVeneerViewController()
{
    // The engine outlives this screen; its channel must not call into it.
    if (methodChannel_)
        methodChannel_->setMethodCallHandler({});
}

void KycVeneerViewController::viewDidLoad()
{
    setViewBackgroundColor(hostpalette::white);
    if (!openChannel(methodChannel_, QString::fromLatin1(kChannel),
            [this](const MethodCall& call, MethodReply reply) { handleMethodCall(call, reply); }))
        return;
    methodChannel_->invokeMethod(QStringLiteral("initKycParams"),
        QVariantMap {
            { QStringLiteral("sessionUrl"), sessionUrl_.isNull() ? QString(QLatin1String("")) : sessionUrl_ },
            { QStringLiteral("orderNo"), orderNo_.isNull() ? QString(QLatin1String("")) : orderNo_ },
            { QStringLiteral("callbackUrl"), callbackUrl_.isNull() ? QString(QLatin1String("")) : callbackUrl_ },
        });
}

void KycVeneerViewController::handleMethodCall(const MethodCall& call, MethodReply reply)
{
    const QString& m = call.method;
    const QVariantMap args = call.arguments.toMap();
    if (m == QLatin1String("onKycComplete")) {
        const bool success = args.value(QStringLiteral("success")).toBool();
        const QString orderNo = args.value(QStringLiteral("orderNo")).toString();
        Log::info(kTag + QStringLiteral("KYC 完成 success=%1 orderNo=%2").arg(int(success)).arg(orderNo));
        if (onKycComplete)
            onKycComplete(success, orderNo);
        closeAnimated();
        reply.success(true);
    } else if (m == QLatin1String("onBackPressed")) {
        closeAnimated();
        reply.success(true);
    } else if (m == QLatin1String("getAuthToken")) {
        reply.success(ProductTokens::asValue(EmailLoginAPIManager::sharedInstance().currentToken()));
    } else if (m == QLatin1String("openUrl")) {
        const QString url = VeneerPreferences::text(args, QStringLiteral("url"));
        if (ViewController* web = ScreenHostServices::makeWebView(
                url, LanguageManager::sharedManager().localizedString(QStringLiteral("web_verify_title")))) {
            auto* nav = new NavigationController(web);
            nav->setModalPresentationStyle(PresentationStyle::FullScreen);
            presentViewController(nav, true);
        } else {
            Log::warn(kTag + QStringLiteral("没有网页界面，无法打开链接"));
        }
        reply.success(true);
    } else {
        reply.notImplemented();
    }
}
