#pragma once
// One main tab that shows a hosted screen: it owns the tab's screen host as a
// child and is its full-screen delegate. While the hosted screen shows a sub
// page the container hides the main tab bar, posts
// "kTabBarVisibilityChangedNotification" {"visible"} and keeps the bar hidden
// with a per-frame guard until the screen returns to its home. Main thread only.
#include "app/BaseVeneerViewController.h"
#include "app/VeneerFullscreenDelegate.h"
#include "ui/ViewController.h"

#include <QPointer>
#include <functional>

class QTimer;
class TabBarController;

class VeneerContainerViewController : public ViewController, public VeneerFullscreenDelegate {
    Q_OBJECT
public:
    static constexpr const char* kTabBarVisibilityChangedNotification = "kTabBarVisibilityChangedNotification";
    static constexpr int kGuardFrameMs = 16;

    static VeneerContainerViewController* financeContainer();
    static VeneerContainerViewController* mallContainer();
    static VeneerContainerViewController* cloudContainer();
    static VeneerContainerViewController* mineContainer();
    // Makes the screen host of a tab's entry type (a library above this one
    // supplies the Mine host this way); without one the tab gets its default.
    using HostFactory = std::function<BaseVeneerViewController*()>;
    static void setHostFactory(int entryPoint, HostFactory factory);

    explicit VeneerContainerViewController(int entryPoint, QObject* parent = nullptr);
    ~VeneerContainerViewController() override;

    int entryPoint() const { return entryPoint_; }
    BaseVeneerViewController* veneerViewController() const { return veneerViewController_; }
    bool isFullscreen() const { return isFullscreen_; }
    bool isGuardRunning() const;

    // VeneerFullscreenDelegate
    void setSwipeEnabled(bool enabled) override;
    void setBottomNavVisible(bool visible) override;
    void updateNavLanguageFromVeneer() override;
    void forceTabBarHiddenIfInSubPage() override;

    void refreshTabBarVisibilityForCurrentState();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    QList<ViewController*> appearanceChildren() const override;

private:
    TabBarController* mainTabBarController() const;
    void startGuard();
    void stopGuard();
    void guardFrame();
    static void postVisibility(bool visible);

    int entryPoint_;
    QPointer<BaseVeneerViewController> veneerViewController_;
    bool isFullscreen_ = false;
    QTimer* tabBarHideDisplayLink_ = nullptr;
};
