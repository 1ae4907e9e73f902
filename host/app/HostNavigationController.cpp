#include "app/HostNavigationController.h"

#include "app/NavigationStackRule.h"
#include "app/VeneerViewController.h"
#include "ui/HostPalette.h"
#include "ui/NavigationBar.h"

HostNavigationController::HostNavigationController(ViewController* root, QObject* parent)
    : NavigationController(nullptr, parent)
{
    // Pushed here, not by the base constructor, so that the overrides see it.
    if (root)
        pushViewController(root, false);
}

QString HostNavigationController::rootClassName() const
{
    const QList<ViewController*> stack = viewControllers();
    return stack.isEmpty() ? QString() : NavigationStackRule::screenClassName(stack.first());
}

void HostNavigationController::pushViewController(ViewController* vc, bool animated)
{
    if (vc && !viewControllers().contains(vc)
        && NavigationStackRule::hidesBottomBarOnPush(int(viewControllers().size())))
        vc->setHidesBottomBarWhenPushed(true);
    NavigationController::pushViewController(vc, animated);
}

StatusBarStyle HostNavigationController::preferredStatusBarStyle() const
{
    ViewController* top = topViewController();
    return NavigationStackRule::statusBarStyle(
        rootClassName(), top ? std::optional<StatusBarStyle>(top->preferredStatusBarStyle()) : std::nullopt);
}

void HostNavigationController::sw_applyStatusBarStyleForViewController(ViewController* vc)
{
    if (!vc)
        return;
    ApplicationWindow::setStatusBarStyle(
        NavigationStackRule::statusBarStyle(rootClassName(), vc->preferredStatusBarStyle()));
}

bool HostNavigationController::gestureRecognizerShouldBegin(bool isInteractivePopGesture) const
{
    return NavigationStackRule::gestureMayBegin(isInteractivePopGesture, int(viewControllers().size()));
}

void HostNavigationController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    NavigationBar::Appearance look;
    look.background = hostpalette::white;
    look.tint = hostpalette::blue58;
    look.titleColor = hostpalette::grey10;
    look.titleFont.setPixelSize(17);
    look.titleFont.setWeight(QFont::DemiBold);
    look.shadow = hostpalette::coolGrey91;
    navigationBar()->setAppearance(look);
}

void HostNavigationController::viewWillAppear(bool animated)
{
    NavigationController::viewWillAppear(animated);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    if (ViewController* top = topViewController())
        willShowViewController(top, animated);
}

void HostNavigationController::willShowViewController(ViewController* vc, bool animated)
{
    sw_applyStatusBarStyleForViewController(vc);
    const std::optional<bool> hide = NavigationStackRule::navigationBarHidden(
        rootClassName(), NavigationStackRule::screenClassName(vc), qobject_cast<VeneerViewController*>(vc) != nullptr);
    if (hide)
        setNavigationBarHidden(*hide, animated);
}
