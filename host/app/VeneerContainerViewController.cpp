#include "app/VeneerContainerViewController.h"

#include "app/CloudVeneerViewController.h"
#include "app/FinanceVeneerViewController.h"
#include "app/LanguageManager.h"
#include "app/MainTabsViewController.h"
#include "app/MallVeneerViewController.h"
#include "os/Log.h"
#include "os/NotificationCenter.h"
#include "os/UserDefaults.h"
#include "ui/ApplicationWindow.h"
#include "ui/HostPalette.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

#include <QTimer>
#include <QVBoxLayout>
#include <map>

namespace {
const QString kTag = QStringLiteral("【VeneerContainer】");

std::map<int, VeneerContainerViewController::HostFactory>& hostFactories()
{
    static std::map<int, VeneerContainerViewController::HostFactory> factories;
    return factories;
}

BaseVeneerViewController* createDefault(int type)
{
    if (const auto it = hostFactories().find(type); it != hostFactories().end() && it->second)
        return it->second();
    switch (type) {
    case 0:
        return MallVeneerViewController::createDefault();
    case 2:
        return CloudVeneerViewController::createDefault();
    case 3:
        // The Mine screen's own methods belong to its host; until it is plugged
        // in, the tab serves the common set on "com.oru.chat/mine".
        return new BaseVeneerViewController(3);
    default:
        return FinanceVeneerViewController::createDefault();
    }
}
} // namespace

void VeneerContainerViewController::setHostFactory(int entryPoint, HostFactory factory)
{
    hostFactories()[entryPoint] = std::move(factory);
}

VeneerContainerViewController* VeneerContainerViewController::financeContainer()
{
    return new VeneerContainerViewController(1);
}
VeneerContainerViewController* VeneerContainerViewController::mallContainer()
{
    return new VeneerContainerViewController(0);
}
VeneerContainerViewController* VeneerContainerViewController::cloudContainer()
{
    return new VeneerContainerViewController(2);
}
VeneerContainerViewController* VeneerContainerViewController::mineContainer()
{
    return new VeneerContainerViewController(3);
}

VeneerContainerViewController::VeneerContainerViewController(int entryPoint, QObject* parent)
    : ViewController(parent)
    , entryPoint_(entryPoint)
{
}

VeneerContainerViewController::~VeneerContainerViewController()
{
    stopGuard();
}

void VeneerContainerViewController::viewDidLoad()
{
    setViewBackgroundColor(hostpalette::white);
    BaseVeneerViewController* child = createDefault(entryPoint_);
    child->setFullscreenDelegate(this, this);
    addChildViewController(child);
    veneerViewController_ = child;
    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child->view());
    Log::info(kTag + QStringLiteral("容器已加载 %1").arg(child->channelName()));
}

QList<ViewController*> VeneerContainerViewController::appearanceChildren() const
{
    if (veneerViewController_)
        return { veneerViewController_.data() };
    return {};
}

void VeneerContainerViewController::viewWillAppear(bool)
{
    if (veneerViewController_ && veneerViewController_->isInSubPage())
        startGuard();
}

void VeneerContainerViewController::viewDidAppear(bool)
{
    forceTabBarHiddenIfInSubPage();
}

TabBarController* VeneerContainerViewController::mainTabBarController() const
{
    if (TabBarController* own = tabBarController())
        return own;
    if (ApplicationWindow* w = window())
        return qobject_cast<TabBarController*>(w->rootViewController());
    return nullptr;
}

void VeneerContainerViewController::postVisibility(bool visible)
{
    NotificationCenter::defaultCenter().post(
        QString::fromLatin1(kTabBarVisibilityChangedNotification), nullptr, { { QStringLiteral("visible"), visible } });
}

void VeneerContainerViewController::setSwipeEnabled(bool enabled)
{
    Log::debug(kTag + QStringLiteral("setSwipeEnabled %1").arg(int(enabled)));
}

void VeneerContainerViewController::setBottomNavVisible(bool visible)
{
    Log::info(
        kTag + QStringLiteral("setBottomNavVisible %1 (isFullscreen=%2)").arg(int(visible)).arg(int(isFullscreen_)));
    TabBarController* tabs = mainTabBarController();
    if (!tabs) {
        Log::warn(kTag + QStringLiteral("找不到 TabBarController"));
        return;
    }
    postVisibility(visible);
    isFullscreen_ = !visible;
    tabs->setTabBarHidden(!visible, false);
    if (visible)
        stopGuard();
    else
        startGuard();
}

void VeneerContainerViewController::forceTabBarHiddenIfInSubPage()
{
    if (!veneerViewController_ || !veneerViewController_->isInSubPage())
        return;
    postVisibility(false);
    isFullscreen_ = true;
    TabBarController* tabs = mainTabBarController();
    if (!tabs)
        return;
    tabs->setTabBarHidden(true, false);
    startGuard();
    Log::info(kTag + QStringLiteral("子页面中，强制隐藏 TabBar"));
}

void VeneerContainerViewController::updateNavLanguageFromVeneer()
{
    const QString code = UserDefaults::standard().stringForKey(QString::fromLatin1(LanguageManager::kAppLanguageKey));
    if (code.isEmpty())
        return;
    Log::info(kTag + QStringLiteral("从用户设置更新语言 %1").arg(code));
    LanguageManager::sharedManager().setLanguageWithCode(code);
}

void VeneerContainerViewController::refreshTabBarVisibilityForCurrentState()
{
    if (auto* main = qobject_cast<MainTabsViewController*>(mainTabBarController()))
        main->refreshTabBarVisibilityForCurrentState();
}

bool VeneerContainerViewController::isGuardRunning() const
{
    return tabBarHideDisplayLink_ && tabBarHideDisplayLink_->isActive();
}

void VeneerContainerViewController::startGuard()
{
    if (!tabBarHideDisplayLink_) {
        tabBarHideDisplayLink_ = new QTimer(this);
        tabBarHideDisplayLink_->setInterval(kGuardFrameMs);
        connect(tabBarHideDisplayLink_, &QTimer::timeout, this, [this] { guardFrame(); });
    }
    if (!tabBarHideDisplayLink_->isActive()) {
        tabBarHideDisplayLink_->start();
        Log::debug(kTag + QStringLiteral("启动 TabBar 隐藏守护"));
    }
}

void VeneerContainerViewController::stopGuard()
{
    if (tabBarHideDisplayLink_ && tabBarHideDisplayLink_->isActive()) {
        tabBarHideDisplayLink_->stop();
        Log::debug(kTag + QStringLiteral("停止 TabBar 隐藏守护"));
    }
}

void VeneerContainerViewController::guardFrame()
{
    if (!veneerViewController_ || !veneerViewController_->isInSubPage()) {
        stopGuard();
        return;
    }
    TabBarController* tabs = mainTabBarController();
    // Only the selected tab's screen decides about the bar.
    ViewController* selected = tabs ? tabs->selectedViewController() : nullptr;
    if (!selected || (selected != this && selected != navigationController()))
        return;
    if (!tabs->isTabBarHidden()) {
        tabs->setTabBarHidden(true, false);
        Log::info(kTag + QStringLiteral("守护: TabBar 又出现了，已隐藏"));
    }
}
