#pragma once
// The host's navigation stack: the platform stack plus the host's habits. It
// styles its bar, sets the status-bar style for the screen that shows, hides
// the tab bar for every screen pushed above the first, and in the Messages
// stack hides the bar for hosted screens and the native screens that draw
// their own header (NavigationStackRule). Main thread only.
#include "ui/NavigationController.h"

class HostNavigationController : public NavigationController {
    Q_OBJECT
public:
    explicit HostNavigationController(ViewController* root = nullptr, QObject* parent = nullptr);

    void pushViewController(ViewController* vc, bool animated = true) override;

    StatusBarStyle preferredStatusBarStyle() const override;
    ViewController* childViewControllerForStatusBarStyle() const override { return topViewController(); }
    // Sets the application's status-bar style for vc; nothing for no screen.
    void sw_applyStatusBarStyleForViewController(ViewController* vc);

    // Whether a gesture on this stack may begin; the swipe back needs a screen
    // to go back to.
    bool gestureRecognizerShouldBegin(bool isInteractivePopGesture) const;

    QString rootClassName() const;

protected:
    void viewDidLoad() override;
    // The first showing of the stack shows its top screen as a transition would.
    void viewWillAppear(bool animated) override;
    void willShowViewController(ViewController* vc, bool animated) override;

private:
    bool shownOnce_ = false;
};
