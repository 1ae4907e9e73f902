#include "app/MainTabsViewController.h"

#include "app/AlarmsPlaceholderViewController.h"
#include "app/FinanceUnavailableViewController.h"
#include "app/HostNavigationController.h"
#include "app/IMClientBridge.h"
#include "app/LanguageManager.h"
#include "app/ProductTokens.h"
#include "app/TabIcons.h"
#include "app/VeneerContainerViewController.h"
#include "im/base/NotificationCenterFactory.h"
#include "os/LocalNotifications.h"
#include "os/Log.h"
#include "os/NotificationCenter.h"
#include "ui/NavigationController.h"
#include "ui/TabBarItem.h"

#include <QEvent>
#include <QTimer>

namespace {

const QString kTag = QStringLiteral("【MainTabs】");

std::function<ViewController*()>& alarmsFactory()
{
    static std::function<ViewController*()> factory;
    return factory;
}

std::function<ViewController*()>& mineFactory()
{
    static std::function<ViewController*()> factory;
    return factory;
}

MainTabsViewController::ChatOpener& chatOpener()
{
    static MainTabsViewController::ChatOpener opener;
    return opener;
}

} // namespace

void MainTabsViewController::setChatOpener(ChatOpener opener)
{
    chatOpener() = std::move(opener);
}

void MainTabsViewController::openChatOf(const QVariantMap& about)
{
    if (about.isEmpty() || !chatOpener() || navs_.size() <= kMessagesTab)
        return;
    setSelectedIndex(kMessagesTab);
    NavigationController* nav = navs_.at(kMessagesTab);
    nav->popToRootViewController(false);
    chatOpener()(nav, about);
}

void MainTabsViewController::setAlarmsScreenFactory(std::function<ViewController*()> factory)
{
    alarmsFactory() = std::move(factory);
}

void MainTabsViewController::setMineScreenFactory(std::function<ViewController*()> factory)
{
    mineFactory() = std::move(factory);
}

MainTabsViewController::MainTabsViewController(std::shared_ptr<IMClientBridge> im, QObject* parent)
    : TabBarController(parent)
    , im_(std::move(im))
{
    setObjectName(QStringLiteral("mainTabs"));
}

MainTabsViewController::~MainTabsViewController()
{
    NotificationCenter::defaultCenter().removeObservers(this);
    NotificationCenterFactory::refreshMainPageTotalUnread_REMOVE(this);
    if (alarmsObserver_ && im_)
        im_->removeRecentChatsObserver(alarmsObserver_);
}

void MainTabsViewController::viewDidLoad()
{
    initGUI();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(
        QString::fromLatin1(VeneerContainerViewController::kTabBarVisibilityChangedNotification), nullptr,
        [this](const Notification& n) {
            // A missing "visible" reads as false: the bar is hidden.
            isTabBarHiddenByVeneer_ = !n.userInfo.value(QStringLiteral("visible")).toBool();
            Log::info(kTag
                + QStringLiteral("TabBar 可见性标记更新: isTabBarHiddenByVeneer=%1").arg(int(isTabBarHiddenByVeneer_)));
            sw_applyTabBarVisibilityForCurrentState();
        },
        this);
    center.addObserver(
        QString::fromLatin1(LanguageManager::kLanguageDidChangeNotification), nullptr,
        [this](const Notification&) {
            Log::info(kTag + QStringLiteral("收到语言切换通知，更新 Tab 标题"));
            updateTabTitles();
        },
        this);
    connect(this, &TabBarController::selectedIndexChanged, this, [this] { scheduleApply(); });
}

void MainTabsViewController::initGUI()
{
    LanguageManager& lang = LanguageManager::sharedManager();
    QList<ViewController*> tabs;
    // Everything the finance home does asks the product account; without its
    // token the tab says so rather than start a home that can only be refused.
    ViewController* finance = ProductTokens::held()
        ? static_cast<ViewController*>(VeneerContainerViewController::financeContainer())
        : new FinanceUnavailableViewController;
    tabs << addTab(
        finance, lang.financeTitle(), QStringLiteral("ic_nav_home_normal"), QStringLiteral("ic_nav_home_selected"));
    tabs << addTab(VeneerContainerViewController::mallContainer(), lang.activityTitle(),
        QStringLiteral("ic_nav_discover_normal"), QStringLiteral("ic_nav_discover_selected"));
    tabs << addTab(VeneerContainerViewController::cloudContainer(), QString(), QStringLiteral("ic_nav_cloud_normal"),
        QStringLiteral("ic_nav_cloud_selected"));
    ViewController* alarms = alarmsFactory() ? alarmsFactory()() : nullptr;
    if (!alarms)
        alarms = new AlarmsPlaceholderViewController;
    tabs << addTab(
        alarms, lang.messageTitle(), QStringLiteral("ic_nav_msg_normal"), QStringLiteral("ic_nav_msg_selected"));
    ViewController* mine = mineFactory() ? mineFactory()() : nullptr;
    if (!mine)
        mine = VeneerContainerViewController::mineContainer();
    tabs << addTab(mine, lang.mineTitle(), QStringLiteral("ic_nav_my_normal"), QStringLiteral("ic_nav_my_selected"));
    setViewControllers(tabs);
}

NavigationController* MainTabsViewController::addTab(
    ViewController* root, const QString& title, const QString& imgName, const QString& selectedImgName)
{
    auto* nav = new HostNavigationController(root);
    const bool isContainer = qobject_cast<VeneerContainerViewController*>(root) != nullptr;
    if (isContainer) {
        nav->setNavigationBarHidden(true, false);
    } else {
        root->setTitle(title);
        nav->setNavigationBarHidden(false, false);
    }
    TabBarItem* item = nav->tabBarItem();
    item->setTitle(title);
    item->setImage(TabIcons::icon(imgName));
    item->setSelectedImage(TabIcons::icon(selectedImgName));
    if (!isContainer && navs_.size() == kMessagesTab)
        itemAlarms_ = item;
    nav->view()->installEventFilter(this);
    navs_.append(nav);
    return nav;
}

VeneerContainerViewController* MainTabsViewController::containerAt(int index) const
{
    if (index < 0 || index >= navs_.size() || navs_.at(index)->viewControllers().isEmpty())
        return nullptr;
    return qobject_cast<VeneerContainerViewController*>(navs_.at(index)->viewControllers().first());
}

void MainTabsViewController::updateTabTitles()
{
    if (viewControllers().size() < kTabCount)
        return;
    LanguageManager& lang = LanguageManager::sharedManager();
    const QList<ViewController*> tabs = viewControllers();
    tabs.at(0)->tabBarItem()->setTitle(lang.financeTitle());
    tabs.at(1)->tabBarItem()->setTitle(lang.activityTitle());
    tabs.at(3)->tabBarItem()->setTitle(lang.messageTitle());
    tabs.at(4)->tabBarItem()->setTitle(lang.mineTitle());
    if (auto* nav = qobject_cast<NavigationController*>(tabs.at(kMessagesTab));
        nav && !nav->viewControllers().isEmpty())
        nav->viewControllers().first()->setTitle(lang.messageTitle());
    // The Finance tab's notice has a bar of its own; the hosted home draws its title itself.
    if (auto* nav = qobject_cast<NavigationController*>(tabs.at(0));
        nav && !nav->viewControllers().isEmpty() && !containerAt(0))
        nav->viewControllers().first()->setTitle(lang.financeTitle());
    Log::info(kTag
        + QStringLiteral("Tab 标题: %1, %2, %3, %4")
            .arg(lang.financeTitle(), lang.activityTitle(), lang.messageTitle(), lang.mineTitle()));
}

void MainTabsViewController::refreshAlarmsUnreadNumShow()
{
    const int total = im_ ? im_->totalUnreadCount() : 0;
    if (total < 1) {
        if (itemAlarms_)
            itemAlarms_->setBadgeValue(QString());
        LocalNotifications::instance().setBadgeNumber(0);
        return;
    }
    if (itemAlarms_)
        itemAlarms_->setBadgeValue(QString::number(total));
    LocalNotifications::instance().setBadgeNumber(total);
}

void MainTabsViewController::viewWillAppear(bool)
{
    if (im_ && !alarmsObserver_) {
        QPointer<MainTabsViewController> weak(this);
        alarmsObserver_ = im_->addRecentChatsObserver([weak] {
            if (weak)
                weak->refreshAlarmsUnreadNumShow();
        });
    }
    NotificationCenterFactory::refreshMainPageTotalUnread_ADD(
        this, [this](const Notification&) { refreshAlarmsUnreadNumShow(); });
    refreshAlarmsUnreadNumShow();
    scheduleApply();
}

void MainTabsViewController::viewDidDisappear(bool)
{
    if (im_ && alarmsObserver_)
        im_->removeRecentChatsObserver(alarmsObserver_);
    alarmsObserver_ = 0;
    NotificationCenterFactory::refreshMainPageTotalUnread_REMOVE(this);
}

NavigationController* MainTabsViewController::sw_currentNavigationController() const
{
    ViewController* selected = selectedViewController();
    if (auto* nav = qobject_cast<NavigationController*>(selected))
        return nav;
    return selected ? selected->navigationController() : nullptr;
}

TabBarVisibility MainTabsViewController::currentVisibilityState() const
{
    TabBarVisibility state;
    state.hiddenByVeneer = isTabBarHiddenByVeneer_;
    if (NavigationController* nav = sw_currentNavigationController()) {
        const QList<ViewController*> stack = nav->viewControllers();
        state.navigationDepth = int(stack.size());
        state.topHidesBottomBar = !stack.isEmpty() && stack.last()->hidesBottomBarWhenPushed();
        state.topHidesBottomBar = !stack.isEmpty() && stack.last()->hidesBottomBarWhenPushed();
        if (!stack.isEmpty()) {
            if (auto* container = qobject_cast<VeneerContainerViewController*>(stack.first()))
                state.rootIsContainerInSubPage
                    = container->veneerViewController() && container->veneerViewController()->isInSubPage();
        }
    }
    return state;
}

void MainTabsViewController::sw_applyTabBarVisibilityForCurrentState()
{
    const TabBarVisibility state = currentVisibilityState();
    const bool hide = state.shouldHide();
    if (isTabBarHidden() == hide)
        return;
    setTabBarHidden(hide, false);
    Log::info(kTag
        + QStringLiteral("应用 TabBar 状态: shouldHide=%1, navDepth=%2, veneerHidden=%3")
            .arg(int(hide))
            .arg(state.navigationDepth)
            .arg(int(state.hiddenByVeneer)));
}

void MainTabsViewController::refreshTabBarVisibilityForCurrentState()
{
    Log::info(kTag + QStringLiteral("主动刷新 TabBar 可见性"));
    sw_applyTabBarVisibilityForCurrentState();
}

void MainTabsViewController::scheduleApply()
{
    if (applyScheduled_)
        return;
    applyScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        applyScheduled_ = false;
        sw_applyTabBarVisibilityForCurrentState();
    });
}

bool MainTabsViewController::eventFilter(QObject* watched, QEvent* event)
{
    // A push or pop changes the children of a tab's navigation view: that is
    // this screen's layout pass, after which the bar's state is applied again.
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::LayoutRequest:
        scheduleApply();
        break;
    default:
        break;
    }
    return TabBarController::eventFilter(watched, event);
}
