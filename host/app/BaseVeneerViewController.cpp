#include "app/BaseVeneerViewController.h"

#include "app/AppDelegate.h"
#include "app/AppUpdateCheck.h"
#include "app/GeneratedPluginRegistrant.h"
#include "app/LanguageManager.h"
#include "app/ProductTokens.h"
#include "app/VeneerEngineManager.h"
#include "app/VeneerPreferences.h"
#include "im/base/AppHooks.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "os/Clock.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Paths.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

using veneer::MethodCall;
using veneer::MethodReply;

namespace {

const QString kTag = QStringLiteral("【BaseVeneer】");

TabBarController* findTabBarController(ViewController* vc)
{
    if (TabBarController* own = vc->tabBarController())
        return own;
    if (ViewController* parent = vc->parentViewController()) {
        if (TabBarController* viaParent = parent->tabBarController())
            return viaParent;
    }
    if (ApplicationWindow* window = vc->window())
        return qobject_cast<TabBarController*>(window->rootViewController());
    return nullptr;
}

} // namespace

BaseVeneerViewController::BaseVeneerViewController(int entryPoint, QObject* parent)
    : VeneerViewController(makeStandaloneEngine(VeneerEngineManager::entryPointNameForType(entryPoint),
                               VeneerEngineManager::entryPointNameForType(entryPoint), kTag),
          parent)
    , entryPoint_(entryPoint)
{
    GeneratedPluginRegistrant::registerWithRegistry(engine());
    buildMethodTables();
    setupMethodChannel();
    setupFinanceChannel();
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(LanguageManager::kLanguageDidChangeNotification), nullptr,
        [this](const Notification& n) { onLanguageDidChange(n); }, this);
}

BaseVeneerViewController::~BaseVeneerViewController()
{
    NotificationCenter::defaultCenter().removeObservers(this);
    // An open call is still answered, so the screen does not wait for ever.
    if (pendingImagePickResult_)
        pendingImagePickResult_->error(QStringLiteral("PICK_FAILED"),
            QStringLiteral("用户取消选择图片")); // text-check: allow (channel error text the module receives)
    if (pendingScanResult_)
        pendingScanResult_->success();
    if (methodChannel_)
        methodChannel_->setMethodCallHandler({});
    if (financeChannel_)
        financeChannel_->setMethodCallHandler({});
}

QString BaseVeneerViewController::channelName() const
{
    return VeneerEngineManager::channelNameForEntryPoint(entryPoint_);
}

void BaseVeneerViewController::setFullscreenDelegate(VeneerFullscreenDelegate* delegate, QObject* lifetime)
{
    fullscreenDelegate_ = delegate;
    fullscreenDelegateLifetime_ = lifetime;
}

VeneerFullscreenDelegate* BaseVeneerViewController::fullscreenDelegate() const
{
    return fullscreenDelegateLifetime_ ? fullscreenDelegate_ : nullptr;
}

void BaseVeneerViewController::setupMethodChannel()
{
    openChannel(methodChannel_, channelName(),
        [this](const MethodCall& call, MethodReply reply) { handleMethodCall(call, reply); });
}

void BaseVeneerViewController::setupFinanceChannel()
{
    if (entryPoint_ == VeneerEngineManager::kFinanceType)
        return;
    openChannel(financeChannel_, QString::fromLatin1(kFinanceChannel),
        [this](const MethodCall& call, MethodReply reply) { handleFinanceMethodCall(call, reply); });
}

bool BaseVeneerViewController::handleCustomMethodCall(const MethodCall&, MethodReply&)
{
    return false;
}

void BaseVeneerViewController::handleMethodCall(const MethodCall& call, MethodReply reply)
{
    Log::info(kTag + QStringLiteral("收到方法调用: %1 (%2)").arg(call.method, channelName()));
    if (handleCustomMethodCall(call, reply))
        return;
    if (!methods_.dispatch(call, reply))
        reply.notImplemented();
}

void BaseVeneerViewController::handleFinanceMethodCall(const MethodCall& call, MethodReply reply)
{
    Log::info(kTag + QStringLiteral("finance 通道方法: %1").arg(call.method));
    if (!financeMethods_.dispatch(call, reply))
        reply.notImplemented();
}

void BaseVeneerViewController::buildMethodTables()
{
    using Args = const QVariantMap&;
    // Served on both channels.
    VeneerMethodTable shared;
    shared.add(QStringLiteral("getAuthToken"),
        [](Args, MethodReply& reply) { reply.success(ProductTokens::asValue(ProductTokens::authToken(kTag))); });
    shared.add(QStringLiteral("getRefreshToken"),
        [](Args, MethodReply& reply) { reply.success(ProductTokens::asValue(ProductTokens::refreshToken())); });
    shared.add(QStringLiteral("refreshAuthToken"), [](Args, MethodReply& reply) {
        ProductTokens::refresh(kTag, [reply](const QString& token) { reply.success(ProductTokens::asValue(token)); });
    });
    shared.add(QStringLiteral("navigateToLogin"), [this](Args, MethodReply& reply) {
        EmailLoginAPIManager::sharedInstance().clearTokens();
        // As after a logout or a kick-out: the login this leads to waits for
        // the person, so that the host's own login does not let the remembered
        // account in again at once, into the same refusal.
        UserDefaultsToolKits::setAutoLogin(false);
        reply.success(true);
        navigateToLogin();
    });
    shared.add(QStringLiteral("updateTokens"),
        [](Args args, MethodReply& reply) { reply.success(ProductTokens::update(args, kTag)); });
    VeneerPreferences::serve(shared, kTag, [](Args args) {
        const QVariant value = args.value(QStringLiteral("value"));
        if (VeneerPreferences::text(args, QStringLiteral("key")) == QLatin1String(LanguageManager::kAppLanguageKey)
            && value.typeId() == QMetaType::QString)
            LanguageManager::sharedManager().setLanguageWithCode(value.toString());
    });
    shared.add(QStringLiteral("pickImage"), [this](Args args, MethodReply& reply) { pickImage(args, reply); });
    shared.add(QStringLiteral("getAppVersionInfo"), [this](Args, MethodReply& reply) {
        const QVariantMap info = appVersionInfo();
        Log::info(kTag
            + QStringLiteral("getAppVersionInfo %1 (%2)")
                .arg(info.value(QStringLiteral("versionName")).toString())
                .arg(info.value(QStringLiteral("versionCode")).toInt()));
        reply.success(info);
    });
    shared.add(QStringLiteral("checkForUpdate"), [this](Args, MethodReply& reply) {
        AppUpdateCheck::run(
            this, appVersionInfo(), [reply](const QVariantMap& answer) mutable { reply.success(answer); });
    });
    financeMethods_ = shared;
    financeMethods_.add(
        QStringLiteral("getAppVersionInfo"), [this](Args, MethodReply& reply) { reply.success(appVersionInfo()); });
    // The KYC form runs inside other screens' engines too (the Mine tab's) and
    // always asks the finance channel for its verification page.
    financeMethods_.add(
        QStringLiteral("openKycWebView"), [this](Args args, MethodReply& reply) { openKycWebView(args, reply); });

    methods_ = shared;
    methods_.add(QStringLiteral("enterFullscreen"), [this](Args, MethodReply& reply) {
        isInSubPage_ = true;
        if (VeneerFullscreenDelegate* d = fullscreenDelegate()) {
            d->setSwipeEnabled(false);
            d->setBottomNavVisible(false);
        }
        reply.success(true);
    });
    methods_.add(QStringLiteral("exitFullscreen"), [this](Args, MethodReply& reply) {
        if (isPickingImage_) {
            Log::info(kTag + QStringLiteral("正在选择图片，忽略 exitFullscreen"));
        } else {
            isInSubPage_ = false;
            if (VeneerFullscreenDelegate* d = fullscreenDelegate()) {
                d->setSwipeEnabled(true);
                d->setBottomNavVisible(true);
            }
        }
        reply.success(true);
    });
    methods_.add(QStringLiteral("updateNavLanguage"), [this](Args, MethodReply& reply) {
        Log::info(kTag + QStringLiteral("updateNavLanguage"));
        if (VeneerFullscreenDelegate* d = fullscreenDelegate())
            d->updateNavLanguageFromVeneer();
        reply.success(true);
    });
    methods_.add(QStringLiteral("openUrl"), [](Args args, MethodReply& reply) {
        const QString url = VeneerPreferences::text(args, QStringLiteral("url"));
        if (url.isEmpty()) {
            reply.error(QStringLiteral("INVALID_URL"),
                QStringLiteral("URL 不能为空")); // text-check: allow (channel error text the module receives)
            return;
        }
        // Only web, mail and phone addresses leave the app; a screen must not
        // be able to start other programs or open local files.
        if (!ScreenHostServices::openExternalUrl(QUrl(url, QUrl::StrictMode))) {
            reply.error(QStringLiteral("INVALID_URL"),
                QStringLiteral("无法打开 URL")); // text-check: allow (channel error text the module receives)
            return;
        }
        reply.success(true);
    });
    methods_.add(
        QStringLiteral("openKycWebView"), [this](Args args, MethodReply& reply) { openKycWebView(args, reply); });
    methods_.add(QStringLiteral("openScanner"), [this](Args, MethodReply& reply) { openScanner(reply); });
    methods_.add(QStringLiteral("onBackPressed"), [this](Args, MethodReply& reply) {
        if (NavigationController* nav = navigationController();
            nav && nav->viewControllers().contains(this) && nav->viewControllers().size() > 1) {
            nav->popViewController(true);
        } else {
            dismissViewController(true);
        }
        reply.success(true);
    });
}

void BaseVeneerViewController::openKycWebView(const QVariantMap& args, MethodReply& reply)
{
    const QString url = VeneerPreferences::text(args, QStringLiteral("url"));
    if (url.isEmpty()) {
        reply.error(QStringLiteral("INVALID_URL"),
            QStringLiteral("KYC URL 不能为空")); // text-check: allow (channel error text the module receives)
        return;
    }
    reply.success(true);
    QPointer<BaseVeneerViewController> weak(this);
    DispatchQueue::main().async([weak, url] {
        if (!weak)
            return;
        ViewController* web = ScreenHostServices::makeWebView(
            url, LanguageManager::sharedManager().localizedString(QStringLiteral("kyc_web_title")));
        if (!web) {
            Log::warn(kTag + QStringLiteral("没有网页界面，无法打开 KYC 页面"));
            return;
        }
        auto* nav = new NavigationController(web);
        nav->setModalPresentationStyle(ViewController::PresentationStyle::FullScreen);
        weak->presentViewController(nav, true);
        Log::info(kTag + QStringLiteral("已打开 KYC 页面"));
    });
}

void BaseVeneerViewController::logout(const QString& tag, MethodReply& reply)
{
    Log::info(tag + QStringLiteral("退出登录"));
    AppHooks::exitAndGotoLogin(true);
    reply.success(true);
}

void BaseVeneerViewController::navigateToLogin()
{
    DispatchQueue::main().async([] {
        ViewController* top = topMostViewController();
        if (!top) {
            performNavigateToLogin();
            return;
        }
        auto* alert = new AlertController(
            LanguageManager::sharedManager().localizedString(QStringLiteral("login_expired_title")),
            LanguageManager::sharedManager().localizedString(QStringLiteral("login_expired_message")));
        alert->setObjectName(QStringLiteral("loginExpiredAlert"));
        alert->addAction({ LanguageManager::sharedManager().localizedString(QStringLiteral("login_expired_relogin")),
            AlertAction::Style::Default, [] { performNavigateToLogin(); } });
        top->presentViewController(alert, true);
    });
}

void BaseVeneerViewController::performNavigateToLogin()
{
    DispatchQueue::main().async([] {
        if (AppDelegate* app = AppDelegate::sharedInstance()) {
            Log::info(kTag + QStringLiteral("跳转登录页"));
            app->switchToLoginViewController();
        } else {
            Log::warn(kTag + QStringLiteral("AppDelegate 不存在，无法跳转登录页"));
        }
    });
}

ViewController* BaseVeneerViewController::topMostViewController()
{
    ApplicationWindow* window = ApplicationWindow::keyWindow();
    return window ? window->topMostViewController() : nullptr;
}

QVariantMap BaseVeneerViewController::appVersionInfo() const
{
    const QString version = Config::instance().string(QStringLiteral("app.version"));
    const QString build = Config::instance().string(QStringLiteral("app.build"));
    return {
        { QStringLiteral("versionName"), version.isEmpty() ? QStringLiteral("?") : version },
        { QStringLiteral("versionCode"), build.isEmpty() ? 0 : build.toInt() },
    };
}

void BaseVeneerViewController::onLanguageDidChange(const Notification& notification)
{
    QString code = notification.userInfo.value(QStringLiteral("language")).toString();
    if (code.isEmpty())
        code = LanguageManager::sharedManager().currentLanguageCode();
    if (code.isEmpty())
        return;
    QPointer<BaseVeneerViewController> weak(this);
    DispatchQueue::main().async([weak, code] {
        if (!weak || !weak->messenger())
            return;
        veneer::MethodChannel(weak->messenger(), QString::fromLatin1(kLanguageChannel))
            .invokeMethod(QStringLiteral("onLanguageChanged"), QVariantMap { { QStringLiteral("language"), code } });
        Log::info(kTag + QStringLiteral("推送语言 %1 到 %2").arg(code, weak->channelName()));
    });
}

void BaseVeneerViewController::restoreFullscreenStateIfNeeded()
{
    VeneerFullscreenDelegate* d = fullscreenDelegate();
    if (!isInSubPage_ || !d)
        return;
    d->setSwipeEnabled(false);
    d->setBottomNavVisible(false);
    d->forceTabBarHiddenIfInSubPage();
}

void BaseVeneerViewController::updateSubPageStateOnly(bool inSubPage)
{
    isInSubPage_ = inSubPage;
    if (VeneerFullscreenDelegate* d = fullscreenDelegate())
        d->setSwipeEnabled(!inSubPage);
}

bool BaseVeneerViewController::handleBackPress()
{
    if (!isInSubPage_ || !methodChannel_)
        return false;
    methodChannel_->invokeMethod(QStringLiteral("onBackPressed"));
    return true;
}

void BaseVeneerViewController::viewDidLoad()
{
    setViewBackgroundColor(hostpalette::white);
    Log::info(kTag + QStringLiteral("viewDidLoad %1").arg(VeneerEngineManager::entryPointNameForType(entryPoint_)));
}

void BaseVeneerViewController::viewWillAppear(bool)
{
    restoreFullscreenStateIfNeeded();
    QPointer<BaseVeneerViewController> weak(this);
    if (pendingScanResult_ && !scanResultSent_) {
        DispatchQueue::main().after(kScanCheckDelayMs, [weak] {
            if (!weak || !weak->pendingScanResult_ || weak->scanResultSent_)
                return;
            Log::info(kTag + QStringLiteral("扫码界面已关闭且无结果，返回 nil"));
            auto reply = *weak->pendingScanResult_;
            weak->pendingScanResult_.reset();
            reply.success();
        });
    }
    if (pendingImagePickResult_) {
        DispatchQueue::main().after(kPickCheckDelayMs, [weak] {
            if (weak && weak->pendingImagePickResult_)
                weak->completePendingPickImage({},
                    QStringLiteral("用户取消选择图片")); // text-check: allow (channel error text the module receives)
        });
    }
}

void BaseVeneerViewController::viewDidAppear(bool)
{
    restoreFullscreenStateIfNeeded();
    scheduleTabBarRecheck();
}

void BaseVeneerViewController::viewDidDisappear(bool)
{
    Log::debug(kTag + QStringLiteral("viewDidDisappear %1").arg(channelName()));
}

void BaseVeneerViewController::scheduleTabBarRecheck()
{
    if (!isInSubPage_ || !fullscreenDelegate())
        return;
    QPointer<BaseVeneerViewController> weak(this);
    DispatchQueue::main().after(kTabBarRecheckDelayMs, [weak] {
        if (!weak || !weak->isInSubPage_ || !weak->fullscreenDelegate())
            return;
        TabBarController* tabs = findTabBarController(weak);
        if (tabs && !tabs->isTabBarHidden()) {
            Log::info(kTag + QStringLiteral("子页面中 TabBar 仍可见，重新隐藏"));
            weak->restoreFullscreenStateIfNeeded();
        }
    });
}

void BaseVeneerViewController::openScanner(MethodReply reply)
{
    NavigationController* nav = navigationController();
    if (nav) {
        Log::info(kTag + QStringLiteral("openScanner: 使用所在的导航控制器"));
    } else if (TabBarController* tabs = tabBarController()) {
        nav = qobject_cast<NavigationController*>(tabs->selectedViewController());
        Log::info(kTag + QStringLiteral("openScanner: 使用 TabBar 选中的导航控制器"));
    } else if (ApplicationWindow* w = window()) {
        if (auto* root = qobject_cast<TabBarController*>(w->rootViewController())) {
            nav = qobject_cast<NavigationController*>(root->selectedViewController());
            Log::info(kTag + QStringLiteral("openScanner: 使用根 TabBar 选中的导航控制器"));
        }
    }
    if (!nav) {
        Log::warn(kTag + QStringLiteral("openScanner: 找不到导航控制器，返回 nil"));
        reply.success();
        return;
    }
    pendingScanResult_ = reply;
    scanResultSent_ = false;
    QPointer<BaseVeneerViewController> weak(this);
    const bool opened = ScreenHostServices::openScanner(nav, !isInSubPage_, [weak](const QString& text) {
        if (!weak)
            return;
        Log::info(kTag + QStringLiteral("扫码结果: %1").arg(text));
        weak->scanResultSent_ = true;
        if (weak->pendingScanResult_) {
            auto pending = *weak->pendingScanResult_;
            weak->pendingScanResult_.reset();
            pending.success(text.isEmpty() ? QVariant() : QVariant(text));
        }
    });
    // Without a scanner on this device nothing would ever answer the call.
    if (!opened && pendingScanResult_) {
        auto pending = *pendingScanResult_;
        pendingScanResult_.reset();
        pending.success();
    }
}

void BaseVeneerViewController::pickImage(const QVariantMap& args, MethodReply reply)
{
    if (pendingImagePickResult_) {
        reply.error(QStringLiteral("PICK_IN_PROGRESS"),
            QStringLiteral("已有图片选择任务进行中")); // text-check: allow (channel error text the module receives)
        return;
    }
    QString source = VeneerPreferences::text(args, QStringLiteral("source"));
    if (source.isEmpty())
        source = QStringLiteral("gallery");
    const bool crop = args.value(QStringLiteral("crop")).toBool();
    pendingImagePickResult_ = reply;
    pendingImagePickSource_ = source;
    isPickingImage_ = true;
    imagePickerWrapper_ = ScreenHostServices::makeImagePicker(this, this, crop);
    restoreFullscreenStateIfNeeded();
    QPointer<BaseVeneerViewController> weak(this);
    DispatchQueue::main().async([weak, source] {
        if (!weak || !weak->imagePickerWrapper_)
            return;
        if (source == QLatin1String("camera"))
            weak->imagePickerWrapper_->takePhoto();
        else
            weak->imagePickerWrapper_->takeAlbum(false);
    });
}

QString BaseVeneerViewController::saveImageToTemporaryFile(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 85) || jpeg.isEmpty())
        return {};
    const QDir dir(Paths::ensure(Paths::temporary()));
    // Several pictures of one pick are saved within the same millisecond: each
    // takes the next free number, so none overwrites another.
    qint64 stamp = Clock::current().nowMs();
    QString path;
    do {
        path = dir.filePath(QStringLiteral("veneer_pick_%1.jpg").arg(stamp++));
    } while (QFile::exists(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        return {};
    return path;
}

void BaseVeneerViewController::processImagePickerCancelled()
{
    completePendingPickImage(
        {}, QStringLiteral("用户取消选择图片")); // text-check: allow (channel error text the module receives)
}

void BaseVeneerViewController::processImagePickerComplete(const QImage& image, const QString&)
{
    const QString path = saveImageToTemporaryFile(image);
    if (path.isEmpty())
        completePendingPickImage(
            {}, QStringLiteral("图片保存失败")); // text-check: allow (channel error text the module receives)
    else
        completePendingPickImage({ path }, {});
}

void BaseVeneerViewController::processImagePickerCompleteArray(const QList<QImage>& images, const QString&)
{
    QStringList paths;
    for (const QImage& image : images) {
        const QString path = saveImageToTemporaryFile(image);
        if (!path.isEmpty())
            paths.append(path);
    }
    // text-check: allow (channel error text the module receives)
    const QString saveFailed = QStringLiteral("图片保存失败");
    completePendingPickImage(paths, paths.isEmpty() ? saveFailed : QString());
}

void BaseVeneerViewController::completePendingPickImage(const QStringList& paths, const QString& error)
{
    if (!pendingImagePickResult_)
        return;
    MethodReply reply = *pendingImagePickResult_;
    pendingImagePickResult_.reset();
    pendingImagePickSource_.clear();
    // The picker may be the caller: release it once this call has returned.
    if (imagePickerWrapper_) {
        std::shared_ptr<ImagePicker> picker(imagePickerWrapper_.release());
        DispatchQueue::main().async([picker] { });
    }
    isPickingImage_ = false;
    restoreFullscreenStateIfNeeded();
    if (paths.isEmpty())
        reply.error(QStringLiteral("PICK_FAILED"),
            // text-check: allow (channel error text the module receives)
            error.isEmpty() ? QStringLiteral("选择图片失败") : error);
    else if (paths.size() == 1)
        reply.success(paths.first());
    else
        reply.success(QVariant(QVariantList(paths.cbegin(), paths.cend())));
}
