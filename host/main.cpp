// Sparrowtalk4i: starts Qt, the application object and the phone-sized window,
// and wires the screens the start-up opens. SIGTERM and SIGINT quit the event
// loop through a socket pair, so the program leaves by the normal path (exit
// code 0) instead of dying inside a signal handler.
#include "account/AccountScreens.h"
#include "app/AppDelegate.h"
#include "app/MainTabsViewController.h"
#include "app/ScreenHostServices.h"
#include "app/VeneerContainerViewController.h"
#include "app/VeneerViewController.h"
#include "chat/ChatViewController.h"
#include "chat/chat_group/GroupChattingViewController.h"
#include "chat/chat_guest/TempChatViewController.h"
#include "chat/chat_root/sendfile/BigFileViewerController.h"
#include "chat/shortvideo/ShortVideoPlayViewController.h"
#include "chat/shortvideo/ShortVideoRecordViewController.h"
#include "companions/CompanionScreens.h"
#include "contacts/AlarmsViewController.h"
#include "contacts/ContactViewController.h"
#include "contacts/FindFriendViewController.h"
#include "contacts/FriendInfoViewController.h"
#include "contacts/FriendsReqViewController.h"
#include "contacts/GroupInfoEditViewController.h"
#include "contacts/GroupInfoViewController.h"
#include "contacts/GroupMemberViewController.h"
#include "contacts/GroupsViewController.h"
#include "contacts/UserEditViewController.h"
#include "friendship/FriendRemarkEditViewController.h"
#include "friendship/FriendReqProcessViewController.h"
#include "friendship/JoinGroupViewController.h"
#include "im/base/AppHooks.h"
#include "im/client/LocalPushHelper.h"
#include "meeting/meeting/MeetingVeneerViewController.h"
#include "meeting/mine/MineVeneerViewController.h"
#include "os/LocalNotifications.h"
#include "os/Log.h"
#include "redpacket/RedPacketViews.h"
#include "screens/ChattingEntrance.h"
#include "screens/MoreViewController.h"
#include "screens/PhotosViewController.h"
#include "screens/QRCodeScheme.h"
#include "screens/SWImagePickerWrapper.h"
#include "screens/UserViewController.h"
#include "screens/ViewControllerFactory.h"
#include "screens/WebViewController.h"
#include "ui/ApplicationWindow.h"
#include "ui/DesktopNotifications.h"
#include "ui/FontWarmup.h"
#include "veneer/ModuleLibrary.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int gSignalPair[2] = { -1, -1 };

void onQuitSignal(int signo)
{
    const char byte = char(signo);
    // Only async-signal-safe calls here; the event loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(gSignalPair[0], &byte, 1);
}

// The web engine's renderer refuses to start as root inside its sandbox and
// ends the whole program with it; as root the sandbox is turned off instead,
// which the log says. True when it was turned off here.
bool sandboxOffForRoot()
{
    if (::geteuid() != 0 || !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}

bool installQuitSignals(QApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPair) != 0)
        return false;
    auto* notifier = new QSocketNotifier(gSignalPair[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, notifier] {
        char byte = 0;
        if (::read(gSignalPair[1], &byte, 1) == 1)
            Log::info(QStringLiteral("【Sparrowtalk4i】signal %1, quitting").arg(int(byte)));
        notifier->setEnabled(false);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

void wireScreens()
{
    AppHooks::setExitAndGotoLogin([](bool forgetLogin) { MoreViewController::exitAndGotoLogin(forgetLogin); });
    ViewControllerFactory::installClientUi();
    ChatViewController::install();
    GroupInfoViewController::install();
    GroupInfoEditViewController::install();
    UserEditViewController::install();
    GroupMemberViewController::install();
    FriendInfoViewController::install();
    GroupsViewController::install();
    FindFriendViewController::install();
    FriendsReqViewController::install();
    ContactViewController::install();
    PhotosViewController::install();
    UserViewController::install();
    ShortVideoRecordViewController::install();
    ShortVideoPlayViewController::install();
    GroupChattingViewController::install();
    RedPacketViews::install();
    TempChatViewController::install();
    BigFileViewerController::install();
    MeetingVeneerViewController::install();
    CompanionScreens::install();
    FriendReqProcessViewController::install();
    JoinGroupViewController::install();
    FriendRemarkEditViewController::install();
    AccountScreens::install();
    MainTabsViewController::setAlarmsScreenFactory([] { return new AlarmsViewController; });
    MainTabsViewController::setChatOpener([](NavigationController* nav, const QVariantMap& about) {
        const QString type = about.value(LocalPushHelper::kChatTypeKey).toString();
        const QString id = about.value(LocalPushHelper::kChatIdKey).toString();
        if (type == LocalPushHelper::kGroupChat)
            ChattingEntrance::gotoGroupChattingViewController(nav, id, nullptr, QString());
        else
            ChattingEntrance::gotoSingleChattingViewController(
                nav, id, about.value(LocalPushHelper::kChatNameKey).toString(), QString());
    });
    // With the native screens, the Mine tab is the native "me" screen (profile, about, logout).
    MainTabsViewController::setMineScreenFactory([]() -> ViewController* {
        return ViewControllerFactory::prefersNativeScreens() ? new MoreViewController : nullptr;
    });
    VeneerContainerViewController::setHostFactory(
        MineVeneerViewController::kEntryType, [] { return MineVeneerViewController::createDefault(); });
    ScreenHostServices::setScannerOpener(
        [](NavigationController* nav, bool hideBottomBar, std::function<void(const QString&)> scanComplete) {
            QRCodeScheme::gotoQrCodeScan(nav, hideBottomBar, std::move(scanComplete));
        });
    ScreenHostServices::setWebViewFactory([](const QString& url, const QString& title) -> ViewController* {
        auto* web = new WebViewController;
        web->webUrl = url;
        web->webTitle = title;
        return web;
    });
    ScreenHostServices::setHtmlPageFactory(
        [](const QString& html, const QUrl& baseUrl, const QString& title) -> ViewController* {
            auto* web = new WebViewController;
            web->htmlContent = html;
            web->baseUrl = baseUrl.toString();
            web->webTitle = title;
            return web;
        });
    ScreenHostServices::setPickerFactory([](ViewController* parent, ImagePickerDelegate* delegate, bool crop) {
        return std::unique_ptr<ImagePicker>(std::make_unique<SWImagePickerWrapper>(parent, delegate, crop));
    });
}
}

int main(int argc, char** argv)
{
    // Sounds, voice and video go through Qt Multimedia; its FFmpeg backend needs
    // no system plug-ins, unlike the GStreamer one.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    const bool sandboxOff = sandboxOffForRoot();
    // The first screen's text needs the font configuration and the font
    // list; they are read beside the start-up below instead of in front of
    // the first text.
    FontWarmup fonts;
    QApplication app(argc, argv);
    fonts.applicationMade();
    // The first screen is the module's: its library is opened beside the
    // native start-up below instead of in front of the first engine.
    veneer::ModuleLibrary::preload(VeneerViewController::moduleLibrary());
    QApplication::setApplicationName(QStringLiteral("Sparrowtalk4i"));
    if (!installQuitSignals(app))
        Log::warn(QStringLiteral("【Sparrowtalk4i】cannot watch quit signals"));
    if (sandboxOff)
        Log::warn(QStringLiteral("【Sparrowtalk4i】running as root: the web engine runs without its sandbox"));

    wireScreens();
    AppDelegate appDelegate;
    ApplicationWindow window;
    window.setWindowTitle(QStringLiteral("Sparrowtalk4i"));
    // Local notifications and the badge go to the desktop, the start-up's
    // clearing of them included.
    LocalNotifications::instance().setPresenter(std::make_shared<DesktopNotifications>(&window));
    appDelegate.didFinishLaunchingWithOptions();
    QObject::connect(
        &app, &QCoreApplication::aboutToQuit, &appDelegate, [&appDelegate] { appDelegate.applicationWillTerminate(); });
    appDelegate.bootstrapMainWindow(&window);
    Log::info(QStringLiteral("【Sparrowtalk4i】started, window %1x%2 on %3")
            .arg(window.width())
            .arg(window.height())
            .arg(QApplication::platformName()));

    const int rc = app.exec();
    LocalNotifications::instance().setPresenter(nullptr);
    Log::info(QStringLiteral("【Sparrowtalk4i】exit %1").arg(rc));
    return rc;
}
